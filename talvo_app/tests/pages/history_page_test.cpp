// The history screen and its list against a real database and file store.
#include "../support/english_interface.h"
#include "../support/tab_walk.h"
#include "page_test_helpers.h"
#include "signed_in_fixture.h"

#include "orvel_components/base/modals/modal.h"
#include "orvel_components/base/other/hover_popup2.h"
#include "orvel_components/base/other/optional_tooltip.h"
#include "orvel_components/base/toasts/toast_builder.h"
#include "talvo_app/actions/recording_actions.h"
#include "talvo_app/pages/history/history_page.h"
#include "talvo_app/pages/history/history_sliver_list.h"
#include "talvo_app/pages/history/recording_tile.h"

#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>

using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::drainEvents;
using orvel::testing::runUntil;

namespace {

// Fakes the pointer arriving at the widget's centre. Local and scene positions are the same point,
// and the global one is mapped from it. sendEvent delivers at once, so the hover reaction has run
// when this returns.
void enter(QWidget* widget) {
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    QEnterEvent event(inside, inside, widget->mapToGlobal(inside));
    QCoreApplication::sendEvent(widget, &event);
}

// The matching synthetic leave, also delivered at once.
void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

class HistoryPageTest : public SignedInFixture {
protected:
    void SetUp() override {
        SignedInFixture::SetUp();
        useDictation();
        // Toasts and clipboard contents from earlier tests are cleared, so each test sees only
        // what it caused itself.
        orvel::ToastRecorder::clear();
        QGuiApplication::clipboard()->clear();
    }
    HistoryPage* openHistory(orvel::Brightness brightness = orvel::Brightness::light) {
        // The navigation state is set before the page is built.
        navigation->changeState(HistoryNavigationState{});
        auto page = static_cast<HistoryPage*>(show([](QWidget* host) { return new HistoryPage(host); }, brightness));
        // Waits for the model's load; the result is not asserted here, because the callers check
        // the rows they need.
        runUntil([&] { return page->list()->model()->isLoaded(); });
        return page;
    }
    HistoryListView* view(HistoryPage* page) { return page->list()->view(); }
    // Brings up the tile of a row with its pop-ups, as the pointer does.
    RecordingTile* hover(HistoryPage* page, int row) {
        // The tile is returned so callers can reach its pop-ups.
        RecordingTile* tile = view(page)->hoverRow(row);
        enter(tile->hover());
        return tile;
    }
    QWidget* popupButton(RecordingTile* tile, const QString& name) {
        QWidget* row = tile->hover()->secondPopup();
        // A missing second pop-up gives null, so callers can test whether a button exists by
        // comparing with nullptr.
        return row ? row->findChild<QWidget*>(name) : nullptr;
    }
    // The open modal; a closed one is hidden at once and deleted later.
    orvel::ModalOverlay* modal() {
        // Takes the first visible overlay among all of the window's descendants.
        for (auto* overlay : window->findChildren<orvel::ModalOverlay*>()) {
            if (overlay->isVisible()) {
                return overlay;
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(HistoryPageTest, EmptyHistoryShowsOnlyTheNotice) {
    HistoryPage* page = openHistory();
    EXPECT_TRUE(page->list()->showsEmptyText());
    EXPECT_TRUE(showsText(page, QStringLiteral("Keine Aufnahmen gefunden.")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Historie")));
    // With no takes, only the notice shows and the list itself is hidden.
    EXPECT_FALSE(view(page)->isVisibleTo(page));
    saveScreenshot(window.get(), QStringLiteral("history-empty-light"));
}

TEST_F(HistoryPageTest, NewTakesAppearAtTheBottomWithoutAnyAction) {
    // The first take is a minute old, so the one inserted later is the newest.
    insert(QStringLiteral("erste Aufnahme"), std::nullopt, RecordingStatus::waiting, 0,
           QDateTime::currentDateTime().addSecs(-60));
    HistoryPage* page = openHistory();
    ASSERT_FALSE(page->list()->showsEmptyText());
    ASSERT_EQ(page->list()->model()->rowCount(), 1);

    const Recording newest = insert(QStringLiteral("neueste Aufnahme"), std::nullopt, RecordingStatus::waiting, 0);
    // The second take is written after the page opened. The list must pick it up by itself, with
    // no reload.
    ASSERT_TRUE(runUntil([&] { return page->list()->model()->rowCount() == 2; }));
    const int last = page->list()->model()->rowCount() - 1;
    EXPECT_EQ(page->list()->model()->recordingAt(last).id, newest.id);
    const QRect first = view(page)->visualRect(page->list()->model()->index(0));
    const QRect bottom = view(page)->visualRect(page->list()->model()->index(last));
    EXPECT_GT(bottom.top(), first.top()) << "the newest take is below the older one";
    // A short history sits at the bottom, just above the record bar.
    EXPECT_GT(bottom.bottom(), view(page)->viewport()->height() - 40);
}

// A short history is shown whole at the bottom, also when the page is built in a small window that then
// grows (opened from the compact home) or comes back from the details of its only take.
TEST_F(HistoryPageTest, ShortHistoryIsShownWhole) {
    // The first size matches the final one; the second is small, so the page is laid out tiny
    // before growing.
    for (const QSize first : {QSize(392, 523), QSize(279, 104)}) {
        SCOPED_TRACE(first.height());
        // Each pass inserts one more take, so the second pass shows two, which is why the wait
        // below uses >= 1.
        insert(QStringLiteral("open the door"), std::nullopt, RecordingStatus::waiting, 0);
        navigation->changeState(HistoryNavigationState{});
        auto page = static_cast<HistoryPage*>(show([](QWidget* host) { return new HistoryPage(host); },
                                                   orvel::Brightness::light, first));
        // Grows the window after the page was shown at `first`.
        window->resize(392, 523);
        ASSERT_TRUE(runUntil([&] { return page->list()->model()->rowCount() >= 1; }));
        drainEvents();
        const int last = page->list()->model()->rowCount() - 1;
        const QRect row = view(page)->visualRect(page->list()->model()->index(last));
        EXPECT_TRUE(view(page)->viewport()->rect().contains(row))
            << "row " << row.y() << "+" << row.height() << " in a viewport of height " << view(page)->viewport()->height();
        EXPECT_GT(row.bottom(), view(page)->viewport()->height() - 40);
    }
}

TEST_F(HistoryPageTest, EditedTextIsShownCopiedAndQuotedWhenDeleting) {
    const QDateTime created(QDate(2025, 3, 5), QTime(8, 15));
    // The take has both a generated and an edited text; the display role must show the edited one.
    const Recording take = insert(QStringLiteral("generiert"), QStringLiteral("bearbeitet"), RecordingStatus::waiting, 1, created);
    HistoryPage* page = openHistory();
    EXPECT_EQ(page->list()->model()->data(page->list()->model()->index(0), Qt::DisplayRole).toString(),
              QStringLiteral("bearbeitet"));

    RecordingTile* tile = hover(page, 0);
    ASSERT_NE(tile->hover()->firstPopup(), nullptr);
    // The first pop-up shows the creation time as day.month.year, hour:minute.
    EXPECT_TRUE(showsText(tile->hover()->firstPopup(), QStringLiteral("05.03.2025, 08:15")));
    saveScreenshot(window.get(), QStringLiteral("history-hover-light"));
    // The pop-up buttons are found by object name.
    click(popupButton(tile, QStringLiteral("Kopieren")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bearbeitet"));
    ASSERT_FALSE(orvel::ToastRecorder::shown().empty());
    EXPECT_EQ(orvel::ToastRecorder::shown().back().title, QStringLiteral("Aufzeichnung in die Zwischenablage kopiert"));
    // The copy toast closes by itself after 1000 ms.
    EXPECT_EQ(orvel::ToastRecorder::shown().back().autoClose, std::optional(std::chrono::milliseconds(1000)));

    // The confirmation quotes the displayed, edited text and the creation day.
    EXPECT_EQ(
        RecordingActions::deleteConfirmationText(take),
        QStringLiteral(
            "Sind Sie sicher, dass Sie diese Aufzeichnung mit dem Transkript: \"bearbeitet\" vom 05.03.2025 "
            "löschen möchten?"));
}

TEST_F(HistoryPageTest, DeletingAsksAndCancellingKeepsRowAndFile) {
    const Recording take = insert(QStringLiteral("zu löschen"), std::nullopt, RecordingStatus::waiting, 1);
    // await blocks until the file store's future resolves.
    const QString file = await(fileStore->getRecordingPath(fileReference(take)));
    ASSERT_TRUE(QFile::exists(file));
    HistoryPage* page = openHistory();

    RecordingTile* tile = hover(page, 0);
    click(popupButton(tile, QStringLiteral("Löschen")));
    // The modal appears asynchronously, so the wait is for one that shows this take's confirmation
    // text.
    ASSERT_TRUE(runUntil([&] { return modal() && showsText(modal(), RecordingActions::deleteConfirmationText(take)); }));
    EXPECT_TRUE(showsText(modal(), QStringLiteral("Aktion bestätigen")));
    saveScreenshot(window.get(), QStringLiteral("history-delete-confirm-light"));
    click(buttonLabelled(modal(), QStringLiteral("Abbrechen")));
    ASSERT_TRUE(runUntil([&] { return modal() == nullptr; }));
    drainEvents();
    // `row` looks up the database row, which cancelling must leave in place along with its file.
    EXPECT_TRUE(row(take.id).has_value());
    EXPECT_TRUE(QFile::exists(file));

    // The tile is hovered afresh for the second attempt instead of reusing the earlier pointer.
    tile = hover(page, 0);
    click(popupButton(tile, QStringLiteral("Löschen")));
    // Both the pop-up button and the modal's confirm button read "Löschen"; this is the one inside
    // the modal.
    ASSERT_TRUE(runUntil([&] { return modal() && buttonLabelled(modal(), QStringLiteral("Löschen")); }));
    click(buttonLabelled(modal(), QStringLiteral("Löschen")));
    ASSERT_TRUE(runUntil([&] { return page->list()->showsEmptyText(); }));
    EXPECT_FALSE(row(take.id).has_value());
    // The file may go later than the row, hence the wait.
    EXPECT_TRUE(runUntil([&] { return !QFile::exists(file); }));
}

TEST_F(HistoryPageTest, TrainingActionOnlyForWaitingTakesAndOpensTheDetails) {
    // Creation times order the rows: the waiting take (2 minutes old) is row 0, the submitted one
    // row 1, and the cancelled one, inserted now, row 2.
    const Recording waiting = insert(QStringLiteral("wartet"), std::nullopt, RecordingStatus::waiting, 0,
                                     QDateTime::currentDateTime().addSecs(-120));
    insert(QStringLiteral("eingereicht"), std::nullopt, RecordingStatus::submitted, 0, QDateTime::currentDateTime().addSecs(-60));
    insert(QStringLiteral("abgelehnt"), std::nullopt, RecordingStatus::cancelled, 0);
    HistoryPage* page = openHistory();
    ASSERT_EQ(page->list()->model()->rowCount(), 3);

    struct Case {
        int row;
        bool training;
        QString badge;
    };
    // Row 0 comes last, so the tile still hovered after the loop is the waiting take's.
    for (const Case& c : {Case{1, false, QStringLiteral("Zum Training eingereicht")},
                          Case{2, false, QStringLiteral("Nicht freigegeben")}, Case{0, true, QString()}}) {
        SCOPED_TRACE(c.row);
        RecordingTile* tile = hover(page, c.row);
        EXPECT_EQ(popupButton(tile, QStringLiteral("Training")) != nullptr, c.training);
        EXPECT_NE(popupButton(tile, QStringLiteral("Kopieren")), nullptr);
        EXPECT_NE(popupButton(tile, QStringLiteral("Löschen")), nullptr);
        if (!c.badge.isEmpty()) {
            // The badge is found by an object name equal to its text.
            auto badge = tile->hover()->secondPopup()->findChild<orvel::OptionalTooltip*>(c.badge);
            ASSERT_NE(badge, nullptr);
            EXPECT_EQ(badge->controller()->text(), c.badge);
        }
    }
    // This is the tile from the loop's last case, row 0, the only one with a training button.
    RecordingTile* tile = view(page)->hoveredTile();
    click(popupButton(tile, QStringLiteral("Training")));
    // Navigation switches as soon as the button is clicked.
    EXPECT_TRUE(std::holds_alternative<RecordingDetailsNavigationState>(navigation->state().value()));
    // The details controller arrives later, so the wait is for it.
    ASSERT_TRUE(runUntil([&] { return details->controller().value() != nullptr; }));
    EXPECT_EQ(details->controller().value()->id(), waiting.id);
}

// A screen reader reads each take as an item with its text, time and length, and can do what the pointer's
// pop-ups do: copy, open for training (only while the take waits), delete after the confirmation.
TEST_F(HistoryPageTest, ScreenReadersReadTheTakesAndUseTheirActions) {
    const QDateTime morning(QDate(2026, 3, 4), QTime(9, 15));
    // The fourth argument, 7, shows up as the length 0:07 in the description.
    const Recording spoken = insert(QStringLiteral("Hallo Welt"), std::nullopt, RecordingStatus::waiting, 7, morning);
    // An empty, submitted take a minute later becomes row 1. It has no training action, and its
    // name is the placeholder text.
    const Recording silent = insert(QString(), std::nullopt, RecordingStatus::submitted, 0, morning.addSecs(60));
    HistoryPage* page = openHistory();
    ASSERT_TRUE(runUntil([&] { return page->list()->model()->rowCount() == 2; }));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view(page));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 2);

    struct Row {
        QString name;
        QStringList actions;
    };
    const Row rows[] = {
        {QStringLiteral("Hallo Welt"), {QStringLiteral("Kopieren"), QStringLiteral("Training"), QStringLiteral("Löschen")}},
        {QStringLiteral("(kein Text erkannt)"), {QStringLiteral("Kopieren"), QStringLiteral("Löschen")}},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* item = list->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name), rows[i].name);
        EXPECT_EQ(list->indexOfChild(item), i);
        EXPECT_EQ(item->parent(), list);
        ASSERT_NE(item->actionInterface(), nullptr);
        EXPECT_EQ(item->actionInterface()->actionNames(), rows[i].actions);
        const QRect shown = view(page)->visualRect(page->list()->model()->index(i));
        // The item's rectangle is the row's visual rectangle mapped from viewport to global
        // coordinates.
        EXPECT_EQ(item->rect(), QRect(view(page)->viewport()->mapToGlobal(shown.topLeft()), shown.size()));
        // Hit testing at that rectangle's centre must find the same item.
        EXPECT_EQ(list->childAt(item->rect().center().x(), item->rect().center().y()), item);
    }
    // The description joins the time and the length, the length written as minutes:seconds.
    EXPECT_EQ(list->child(0)->text(QAccessible::Description), QStringLiteral("04.03.2026, 09:15, Länge 0:07"));

    list->child(0)->actionInterface()->doAction(QStringLiteral("Kopieren"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Hallo Welt"));

    // Deleting from the screen reader goes through the same confirmation as the pointer.
    list->child(1)->actionInterface()->doAction(QStringLiteral("Löschen"));
    ASSERT_TRUE(runUntil([&] { return modal() && showsText(modal(), RecordingActions::deleteConfirmationText(silent)); }));
    click(buttonLabelled(modal(), QStringLiteral("Löschen")));
    ASSERT_TRUE(runUntil([&] { return page->list()->model()->rowCount() == 1; }));
    EXPECT_FALSE(row(silent.id).has_value());
    // The accessible children follow the model, down to one.
    ASSERT_EQ(list->childCount(), 1);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), QStringLiteral("Hallo Welt"));

    // The remaining take is still waiting, so it offers training.
    list->child(0)->actionInterface()->doAction(QStringLiteral("Training"));
    EXPECT_TRUE(std::holds_alternative<RecordingDetailsNavigationState>(navigation->state().value()));
    ASSERT_TRUE(runUntil([&] { return details->controller().value() != nullptr; }));
    EXPECT_EQ(details->controller().value()->id(), spoken.id);
}

TEST_F(HistoryPageTest, PointerMovingOntoTheActionRowKeepsIt) {
    insert(QStringLiteral("schweben"), std::nullopt, RecordingStatus::waiting, 0);
    HistoryPage* page = openHistory();
    RecordingTile* tile = hover(page, 0);
    // QPointer becomes null if the pop-up is deleted, so later checks stay valid either way.
    QPointer<QWidget> actions = tile->hover()->secondPopup();
    ASSERT_TRUE(actions);
    EXPECT_TRUE(tile->isHovered());

    // Leaving the tile and entering its action row at once, then waiting 60 ms, checks that
    // crossing the gap does not close the row.
    leave(tile->hover());
    enter(actions);
    QTest::qWait(60);
    EXPECT_TRUE(actions && actions->isVisible()) << "the action row vanished on the way to it";

    leave(actions);
    // Once the pointer leaves the action row, the row must be hidden or deleted within 500 ms.
    EXPECT_TRUE(runUntil([&] { return !actions || !actions->isVisible(); }, std::chrono::milliseconds(500)));
    EXPECT_FALSE(tile->isHovered());
}

TEST_F(HistoryPageTest, ClickCopiesAndKeysCopyAndDelete) {
    insert(QStringLiteral("per Klick"), std::nullopt, RecordingStatus::waiting, 0);
    HistoryPage* page = openHistory();
    RecordingTile* tile = hover(page, 0);
    // findChild without a name returns the hover widget's first QWidget child, whose click copies
    // the text.
    click(tile->hover()->findChild<QWidget*>());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("per Klick"));

    QGuiApplication::clipboard()->clear();
    view(page)->setFocus();
    view(page)->setCurrentIndex(page->list()->model()->index(0));
    // Return copies the current row, the same as the click above.
    QTest::keyClick(view(page), Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("per Klick"));
    // Delete opens the confirmation modal.
    QTest::keyClick(view(page), Qt::Key_Delete);
    EXPECT_TRUE(runUntil([&] { return modal() != nullptr; }));
}

TEST_F(HistoryPageTest, LongEmptyAndThousandsOfTakesStayLight) {
    // 1200 words followed by an unbroken 3000-character run, so the row must wrap and break a
    // single long word too.
    const QString longText = QString(QStringLiteral("wort ")).repeated(1200) + QString(QLatin1Char('x')).repeated(3000);
    // The empty and long takes are two and one days old, so they are rows 0 and 1, ahead of the
    // 2000 newer ones.
    insert(QString(), std::nullopt, RecordingStatus::waiting, 0, QDateTime::currentDateTime().addDays(-2));
    insert(longText, std::nullopt, RecordingStatus::waiting, 0, QDateTime::currentDateTime().addDays(-1));
    constexpr int takes = 2000;
    for (int i = 0; i < takes; ++i) {
        insert(QStringLiteral("Aufnahme %1").arg(i), std::nullopt, RecordingStatus::waiting, 0);
    }
    QElapsedTimer shown;
    shown.start();
    HistoryPage* page = openHistory();
    ASSERT_TRUE(runUntil([&] { return page->list()->model()->rowCount() == takes + 2; }));
    // The time is only printed, never asserted.
    std::printf("history of %d takes shown in %lld ms\n", takes + 2, static_cast<long long>(shown.elapsed()));
    // The oldest takes arrive after the newest ones.
    ASSERT_TRUE(runUntil([&] { return page->list()->model()->unloadedRows() == 0; }));

    HistoryListView* list = view(page);
    EXPECT_TRUE(list->isAtBottom());
    const QRect emptyRow = list->visualRect(page->list()->model()->index(0));
    const QRect longRow = list->visualRect(page->list()->model()->index(1));
    const QRect shortRow = list->visualRect(page->list()->model()->index(2));
    // An empty take must still be taller than its spacing and two paddings, which means it
    // reserves a line of text.
    EXPECT_GT(emptyRow.height(), RecordingCardStyle::spacingBelow + 2 * RecordingCardStyle::padding) << "an empty take still has a line";
    EXPECT_GT(longRow.height(), 20 * shortRow.height()) << "a long transcript is shown whole";
    EXPECT_LE(longRow.width(), list->viewport()->width());

    // Row `takes`, i.e. 2000, is the next-to-last of the 2002 rows, near the bottom where the view
    // opened.
    QPointer<QWidget> popup = hover(page, takes)->hover()->firstPopup();
    // Rows are painted rather than built as widgets; hovering creates at most one tile.
    EXPECT_LE(page->findChildren<RecordingTile*>().size(), 1) << "only the row under the pointer is a widget";
    // Scrolling 200 px up moves the hovered row away, which must drop the tile and its pop-ups.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() - 200);
    drainEvents();
    EXPECT_EQ(list->hoveredTile(), nullptr);
    EXPECT_TRUE(!popup || !popup->isVisible()) << "pop-ups left behind by scrolling";
    saveScreenshot(window.get(), QStringLiteral("history-long-light"));
}

// Each entry shows when it was spoken: two takes with the same text differ only by their time, and the
// rows show that difference. A take without recognised text says so.
TEST_F(HistoryPageTest, EntriesShowTheirTimeAndATakeWithoutTextSaysSo) {
    const QDateTime morning(QDate(2026, 3, 4), QTime(9, 15));
    // The two takes share their text and are eight hours apart, so only the time can make their
    // rows differ.
    insert(QStringLiteral("Gleicher Text"), std::nullopt, RecordingStatus::waiting, 0, morning);
    insert(QStringLiteral("Gleicher Text"), std::nullopt, RecordingStatus::waiting, 0,
           morning.addSecs(8 * 3600));
    // The empty take is the newest and sits in row 2.
    insert(QString(), std::nullopt, RecordingStatus::waiting, 0, morning.addSecs(9 * 3600));
    HistoryPage* page = openHistory();
    ASSERT_TRUE(runUntil([&] { return page->list()->model()->rowCount() == 3; }));
    HistoryListView* list = view(page);
    const auto rowImage = [&](int row) {
        const QRect area = list->visualRect(page->list()->model()->index(row));
        // Grabs just the row's area from the viewport, so the comparison covers that row alone.
        return list->viewport()->grab(area).toImage();
    };
    EXPECT_EQ(RecordingCardStyle::timeText(morning), QStringLiteral("04.03.2026, 09:15"));
    EXPECT_NE(rowImage(0), rowImage(1)) << "rows of the same text at different times look alike";
    EXPECT_EQ(page->list()->model()->index(2).data(Qt::DisplayRole).toString(),
              QStringLiteral("(kein Text erkannt)"));
    saveScreenshot(window.get(), QStringLiteral("history-times-light"));
}

// The English interface: the list's texts, the time in the English form and the header, in both themes.
TEST_F(HistoryPageTest, EnglishInterfaceInBothThemes) {
    const QDateTime evening(QDate(2026, 12, 21), QTime(15, 59));
    insert(QStringLiteral("Please send the report to the team tomorrow morning."), std::nullopt,
           RecordingStatus::waiting, 0, evening);
    insert(QString(), std::nullopt, RecordingStatus::waiting, 0, evening.addSecs(60));
    EnglishInterface english;
    // Time formatting follows the default locale, which is switched to US English here and set
    // back to German at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const auto brightness : {orvel::Brightness::light, orvel::Brightness::dark}) {
        const QString theme =
            brightness == orvel::Brightness::light ? QStringLiteral("light") : QStringLiteral("dark");
        HistoryPage* page = openHistory(brightness);
        ASSERT_TRUE(runUntil([&] { return page->list()->model()->rowCount() == 2; }));
        // The header texts are matched by prefix and may appear after a delay.
        for (const char* text : {"History", "Recordings", "Settings", "Minimize", "Close"}) {
            EXPECT_TRUE(runUntil([&] { return showsTextStarting(window.get(), QString::fromUtf8(text)); }))
                << text;
        }
        EXPECT_EQ(page->list()->model()->index(1).data(Qt::DisplayRole).toString(),
                  QStringLiteral("(no text recognised)"));
        QString time = RecordingCardStyle::timeText(evening);
        // QChar(0x202F) is Unicode's narrow no-break space. Turning it into a plain space lets the
        // check hold whichever space the locale data puts before PM.
        time.replace(QChar(0x202F), QLatin1Char(' '));
        EXPECT_EQ(time, QStringLiteral("12/21/2026, 3:59 PM"));
        saveScreenshot(window.get(), QStringLiteral("history-english-") + theme);
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

// Each write reaches the list as the rows it touched (no reset): the rows stay those of the database in
// its order, and every row in view is as tall as its text at the list's width, also after the text or the
// width changed.
TEST_F(HistoryPageTest, RowsFollowEachWriteAndHeightsFollowTheWidth) {
    QList<Recording> rows;
    for (int i = 0; i < 4; ++i) {
        // Creation times 100 down to 97 seconds ago keep the four takes in insertion order.
        rows << insert(QStringLiteral("Aufnahme %1").arg(i), std::nullopt, RecordingStatus::waiting, 0,
                       QDateTime::currentDateTime().addSecs(-100 + i));
    }
    HistoryPage* page = openHistory();
    RecordingListModel* model = page->list()->model();
    HistoryListView* list = view(page);
    // Counts model resets, which must stay at zero: each write has to arrive as row changes.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    // The texts in the model's order, as the rows display them.
    auto texts = [&] {
        QStringList out;
        for (const Recording& r : model->recordings()) {
            out << RecordingActions::displayedText(r);
        }
        return out;
    };
    // Checks every row, not only those in view. Each row must start below the one above and be
    // exactly as tall as its card at the current width and font.
    auto expectRowsLaidOut = [&] {
        // Starting at the smallest int lets the first row pass the overlap check.
        int bottom = std::numeric_limits<int>::min();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QRect rect = list->visualRect(model->index(row));
            EXPECT_GT(rect.top(), bottom) << "row " << row << " overlaps the one above";
            bottom = rect.bottom();
            EXPECT_EQ(rect.height(),
                      RecordingCardStyle::cardHeight(texts()[row], list->font(), list->viewport()->width()) +
                          RecordingCardStyle::spacingBelow)
                << "row " << row << " at width " << list->viewport()->width();
        }
    };
    const QString longText = QString(QStringLiteral("ein langer Satz ")).repeated(30);
    struct Step {
        const char* what;
        std::function<void()> write;
        QStringList shown;
    };
    // Only the id and the edited text are set, so the update touches just that column.
    RecordingsTableCompanion edit;
    edit.id = rows[2].id;
    edit.editedText = std::optional<QString>(longText);
    RecordingsTableCompanion gone;
    // A delete needs nothing but the id.
    gone.id = rows[0].id;
    const std::vector<Step> steps{
        {"a longer text for a middle row",
         [&] { await(database->recordingsDao()->updateRecording(edit)); },
         {QStringLiteral("Aufnahme 0"), QStringLiteral("Aufnahme 1"), longText,
          QStringLiteral("Aufnahme 3")}},
        {"the first row deleted",
         [&] { await(database->recordingsDao()->deleteRecording(gone)); },
         {QStringLiteral("Aufnahme 1"), longText, QStringLiteral("Aufnahme 3")}},
        {"a new take",
         [&] { insert(QStringLiteral("neu"), std::nullopt, RecordingStatus::waiting, 0); },
         {QStringLiteral("Aufnahme 1"), longText, QStringLiteral("Aufnahme 3"), QStringLiteral("neu")}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.write();
        // Waits until the model's rows match the expected texts, then prints the actual ones on
        // failure.
        EXPECT_TRUE(runUntil([&] { return texts() == step.shown; }))
            << texts().join(QLatin1Char('|')).toStdString();
        drainEvents();
        expectRowsLaidOut();
    }
    EXPECT_EQ(resets.count(), 0);

    const int wide = list->visualRect(model->index(1)).height();
    // A narrower window wraps the long text of row 1 into more lines.
    window->resize(300, 600);
    drainEvents();
    EXPECT_GT(list->visualRect(model->index(1)).height(), wide) << "the long text wraps into more lines";
    expectRowsLaidOut();
    // Only narrower (as when the scroll bar appears).
    window->resize(window->width() - 60, window->height());
    drainEvents();
    expectRowsLaidOut();

    const int normal = list->visualRect(model->index(1)).height();
    QFont wider = list->font();
    wider.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    // Wider letter spacing must make row 1 taller again, also after the width changes.
    list->setFont(wider);
    drainEvents();
    EXPECT_GT(list->visualRect(model->index(1)).height(), normal) << "a wider font makes taller rows";
    expectRowsLaidOut();
}

// The list lays out every row after each write; a row's height is measured again only when its take, its
// text or the width changed, so one write in a long history measures one row.
TEST_F(HistoryPageTest, AWriteMeasuresOnlyTheRowItTouched) {
    QList<Recording> rows;
    for (int i = 0; i < 300; ++i) {
        // 300 takes, one second apart, in insertion order.
        rows << insert(QStringLiteral("Aufnahme %1").arg(i), std::nullopt, RecordingStatus::waiting, 0,
                       QDateTime::currentDateTime().addSecs(-1000 + i));
    }
    HistoryPage* page = openHistory();
    RecordingListModel* model = page->list()->model();
    ASSERT_TRUE(runUntil([&] { return model->rowCount() == 300; }));
    drainEvents();
    HistoryListView* list = view(page);
    RecordingsTableCompanion edit;
    // rows[299] is the newest take, the last row and in view.
    edit.id = rows[299].id;
    edit.editedText = std::optional<QString>(QStringLiteral("korrigiert"));
    RecordingsTableCompanion gone;
    gone.id = rows[5].id;
    struct Step {
        const char* what;
        std::function<void()> write;
        std::function<bool()> shown;
        qint64 measured;
    };
    // A new take and a changed text each cost one measurement; a deletion needs none, because the
    // rows left keep their heights.
    const std::vector<Step> steps{
        {"a new take", [&] { insert(QStringLiteral("neu"), std::nullopt, RecordingStatus::waiting, 0); },
         [&] { return model->rowCount() == 301; }, 1},
        {"a corrected text", [&] { await(database->recordingsDao()->updateRecording(edit)); },
         [&] { return model->recordingAt(299).editedText == edit.editedText; }, 1},
        {"a deleted take", [&] { await(database->recordingsDao()->deleteRecording(gone)); },
         [&] { return model->rowCount() == 300; }, 0},
    };
    // Asking for a row's place runs the layout the list has pending.
    const auto laidOut = [&] {
        drainEvents();
        return list->visualRect(model->index(model->rowCount() - 1));
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The counter is cumulative, so each step compares against its own starting value.
        const qint64 before = list->delegate()->measuredHeights();
        step.write();
        EXPECT_TRUE(runUntil(step.shown));
        // The last row must intersect the viewport after the pending layout has run.
        EXPECT_TRUE(list->viewport()->rect().intersects(laidOut()));
        EXPECT_EQ(list->delegate()->measuredHeights() - before, step.measured);
        EXPECT_TRUE(list->isAtBottom()) << "the newest take stays in view";
    }
}

namespace {
// The commonest colour in `area` (what the row is drawn on) and the colour furthest from it in lightness
// (its text).
std::pair<QColor, QColor> backgroundAndInk(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Counts how often each colour occurs in the area.
            ++counts[image.pixel(x, y)];
        }
    }
    QRgb background = 0;
    // The most frequent colour wins; on a tie the one met first in hash order stays.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(background)) {
            background = it.key();
        }
    }
    // Starts from the background and replaces it with any colour further from it in lightness, so
    // an area of one colour returns that colour twice.
    QRgb ink = background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (qAbs(QColor(it.key()).lightness() - QColor(background).lightness()) >
            qAbs(QColor(ink).lightness() - QColor(background).lightness())) {
            ink = it.key();
        }
    }
    return {QColor(background), QColor(ink)};
}
} // namespace

TEST_F(HistoryPageTest, RowsAreReadableInBothThemes) {
    insert(QStringLiteral("Ein kurzer Text."), std::nullopt, RecordingStatus::submitted, 0, QDateTime::currentDateTime().addSecs(-60));
    insert(QStringLiteral("Bitte schicke den Bericht morgen früh an das Team, danke."), std::nullopt, RecordingStatus::waiting, 0);
    for (const auto brightness : {orvel::Brightness::light, orvel::Brightness::dark}) {
        const bool light = brightness == orvel::Brightness::light;
        SCOPED_TRACE(light ? "light" : "dark");
        HistoryPage* page = openHistory(brightness);
        // Hovering row 1 leaves row 0 plain, so both the hovered and the resting look are checked.
        hover(page, 1);
        drainEvents();
        const QImage image = window->grab().toImage();
        for (int row = 0; row < 2; ++row) {
            const QRect rect = view(page)->visualRect(page->list()->model()->index(row));
            // The image is of the whole window, so the row's rectangle is mapped from viewport to
            // window coordinates.
            const QRect inWindow(view(page)->viewport()->mapTo(window.get(), rect.topLeft()), rect.size());
            // Intersecting with the image's bounds keeps every pixel read inside the image.
            const auto [background, ink] = backgroundAndInk(image, inWindow & image.rect());
            // Dark text on a light row, light text on a dark row, far enough apart to read.
            const int contrast =
                light ? background.lightness() - ink.lightness() : ink.lightness() - background.lightness();
            // Lightness runs from 0 to 255; the text must differ from its background by more than
            // 120.
            EXPECT_GT(contrast, 120) << "row " << row << ": text " << ink.name().toStdString() << " on "
                                     << background.name().toStdString();
        }
        saveScreenshot(window.get(),
                       light ? QStringLiteral("history-light") : QStringLiteral("history-dark"));
    }
}

// Tab walks the header, the list of takes and the record button; the delete confirmation, opened from
// the list with the Delete key, keeps the keyboard inside it.
TEST_F(HistoryPageTest, TabWalkFollowsTheScreenAndItsModal) {
    const Recording take =
        insert(QStringLiteral("Eins zwei drei."), std::nullopt, RecordingStatus::waiting, 0);
    HistoryPage* page = openHistory();
    const QStringList intended{
        QStringLiteral("Talvo"),         QStringLiteral("Feedback"),   QStringLiteral("Account"),
        QStringLiteral("Einstellungen"), QStringLiteral("Minimieren"), QStringLiteral("Schließen"),
        QStringLiteral("Zurück"),        QStringLiteral("Aufnahmen"),  QStringLiteral("Aufnahme starten"),
        QStringLiteral("Talvo")};
    // The first and last entries are the same control, so after size - 1 steps the walk must come
    // back round to where it started.
    EXPECT_EQ(
        talvo::testing::tabWalk(window.get(), int(intended.size()) - 1).join(QLatin1Char('|')).toStdString(),
        intended.join(QLatin1Char('|')).toStdString());

    // Focus is given as though by Tab, then row 0 is made current so Delete acts on the take.
    view(page)->setFocus(Qt::TabFocusReason);
    view(page)->setCurrentIndex(view(page)->model()->index(0, 0));
    QTest::keyClick(view(page), Qt::Key_Delete);
    ASSERT_TRUE(runUntil(
        [&] { return modal() && showsText(modal(), RecordingActions::deleteConfirmationText(take)); }));
    // The modal starts on its safe button, and Tab goes round its own controls only.
    const QStringList inModal{QStringLiteral("Abbrechen"), QStringLiteral("Löschen"),
                              QStringLiteral("Schließen"), QStringLiteral("Abbrechen"),
                              QStringLiteral("Löschen"),   QStringLiteral("Schließen")};
    EXPECT_EQ(
        talvo::testing::tabWalk(window.get(), int(inModal.size()) - 1).join(QLatin1Char('|')).toStdString(),
        inModal.join(QLatin1Char('|')).toStdString());
}
