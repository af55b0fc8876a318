// The pending takes above the recording control, against a real database and file store.
#include "page_test_helpers.h"
#include "signed_in_fixture.h"

#include "orvel_components/base/modals/modal.h"
#include "talvo_app/pages/history/history_page.h"
#include "talvo_app/pages/history/pending_takes_strip.h"
#include "talvo_db/app/pending/pending_takes_dao.h"

#include <QAccessible>
#include <QPointer>
#include <QTest>

using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::runUntil;

namespace {

// Fixture for the pending takes strip on the history page. It starts signed in with dictation
// switched on, and its helpers store pending takes and read back tiles and modals.
class PendingStripTest : public SignedInFixture {
protected:
    void SetUp() override {
        SignedInFixture::SetUp();
        useDictation();
    }
    // A take kept for the signed-in account; with `audioSeconds` > 0 its FLAC file is there.
    PendingTake keep(const QString& reason, double audioSeconds, QDateTime createdAt) {
        PendingTake take{RecordingId::generate()};
        take.account = pending->account();
        take.createdAt = createdAt;
        // Seconds become whole milliseconds, so 2.0 gives 2000 ms. A value of 0 gives a zero
        // duration and no audio file.
        take.duration = std::chrono::milliseconds(static_cast<int>(audioSeconds * 1000));
        take.reason = reason;
        if (audioSeconds > 0) {
            // EXPECT rather than ASSERT: a failed write is reported, but the take is still stored.
            EXPECT_TRUE(writeToneFlac(pending->audioPath(take.id), audioSeconds));
        }
        // The take is stored through the DAO. The strip picks it up on a later turn, which is why
        // the tests poll with runUntil.
        await(database->pendingTakesDao()->putPendingTake(take));
        return take;
    }
    PendingTakesStrip* strip(QWidget* page) { return page->findChild<PendingTakesStrip*>(); }
    // The first visible overlay or nullptr; closed overlays are hidden at once.
    orvel::ModalOverlay* modal() {
        for (auto* overlay : window->findChildren<orvel::ModalOverlay*>()) {
            if (overlay->isVisible())
                return overlay;
        }
        return nullptr;
    }
    // Labels come in findChildren order, and the test compares that order with the expected button
    // list.
    QStringList buttonsOf(PendingTakeTile* tile) {
        QStringList labels;
        for (auto* b : tile->findChildren<orvel::Button*>())
            labels.append(b->label());
        return labels;
    }
};

} // namespace

TEST_F(PendingStripTest, ShowsEachTakeWithTimeLengthReasonAndOnlyTheActionsItsAudioAllows) {
    // The standard window as a 100 dpi display shows it, the narrowest it gets.
    auto page =
        show([](QWidget* host) { return new HistoryPage(host); }, orvel::Brightness::light, QSize(392, 523));
    ASSERT_TRUE(strip(page));
    // The strip exists even when empty but stays hidden.
    EXPECT_FALSE(strip(page)->isVisible()) << "nothing pending, nothing shown";

    const QDateTime at(QDate(2026, 12, 14), QTime(9, 41, 0));
    keep(QStringLiteral("Server nicht erreichbar"), 2.0, at);
    ASSERT_TRUE(runUntil([&] { return strip(page)->tiles().size() == 1; }));
    // A QPointer goes null if the tile is deleted, so the comparison below fails when the strip
    // rebuilds tiles instead of keeping them.
    const QPointer<PendingTakeTile> first = strip(page)->tiles().first();
    // The second take has no audio file and is created 60 s later, so its time shows one minute
    // on.
    keep(QStringLiteral("Zeitüberschreitung"), 0, at.addSecs(60));
    ASSERT_TRUE(runUntil([&] { return strip(page)->tiles().size() == 2; }));
    EXPECT_EQ(strip(page)->tiles().first(), first.data())
        << "an unchanged take keeps its tile (playback, focus)";
    orvel::testing::drainEvents();
    EXPECT_TRUE(strip(page)->isVisible());
    struct Row {
        QString info;
        QString reason;
        QStringList buttons;
    };
    // The take with 2 s of audio offers play, resend and discard, with 2000 ms shown as 0:00:02.
    // The take without audio offers only discard, and its reason becomes the missing-file text.
    const std::vector<Row> expected{
        {QStringLiteral("14.12.2026, 09:41 · 0:00:02 · nicht transkribiert"),
         QStringLiteral("Server nicht erreichbar"),
         {QStringLiteral("Abspielen"), QStringLiteral("Erneut senden"), QStringLiteral("Verwerfen")}},
        {QStringLiteral("14.12.2026, 09:42 · 0:00:00 · nicht transkribiert"),
         QStringLiteral("Die Audiodatei fehlt oder ist nicht lesbar."),
         {QStringLiteral("Verwerfen")}},
    };
    const auto tiles = strip(page)->tiles();
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tiles[static_cast<qsizetype>(i)]->infoText(), expected[i].info);
        EXPECT_EQ(tiles[static_cast<qsizetype>(i)]->reasonText(), expected[i].reason);
        EXPECT_EQ(buttonsOf(tiles[static_cast<qsizetype>(i)]), expected[i].buttons);
        // Reached with Tab, named for a screen reader, and never cut off in the standard window.
        for (auto* button : tiles[static_cast<qsizetype>(i)]->findChildren<orvel::Button*>()) {
            // A width at least as large as the size hint means the label is not clipped at this
            // narrow size.
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->label().toStdString();
            EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << button->label().toStdString();
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            ASSERT_TRUE(accessible);
            EXPECT_EQ(accessible->role(), QAccessible::Button);
            // The accessible name must equal the visible label so a screen reader announces the
            // same text.
            EXPECT_EQ(accessible->text(QAccessible::Name), button->label());
        }
    }
    saveScreenshot(window.get(), QStringLiteral("history-pending-light"));
    // The theme is switched on the window already shown, and draining applies it before the second
    // screenshot.
    window->setBrightness(orvel::Brightness::dark);
    orvel::testing::drainEvents();
    saveScreenshot(window.get(), QStringLiteral("history-pending-dark"));
}

TEST_F(PendingStripTest, DiscardAsksFirstThenRemovesTheEntryAndItsAudio) {
    auto page = show([](QWidget* host) { return new HistoryPage(host); });
    const PendingTake take =
        keep(QStringLiteral("Anmeldung abgelaufen"), 1.0, QDateTime(QDate(2026, 12, 14), QTime(10, 5, 0)));
    ASSERT_TRUE(runUntil([&] { return strip(page)->tiles().size() == 1; }));
    // The question is built from the take's creation time, so the expected text names its date and
    // time.
    const QString question = PendingTakeTile::discardQuestion(take);
    EXPECT_EQ(
        question,
        QStringLiteral("Sind Sie sicher, dass Sie die nicht transkribierte Aufnahme vom 14.12.2026, 10:05 "
                       "verwerfen möchten? Die Audiodatei wird gelöscht."));

    click(buttonLabelled(strip(page)->tiles().first(), QStringLiteral("Verwerfen")));
    ASSERT_TRUE(runUntil([&] { return modal() && showsText(modal(), question); }));
    // Cancelling must leave both the database entry and the audio file in place.
    click(buttonLabelled(modal(), QStringLiteral("Abbrechen")));
    ASSERT_TRUE(runUntil([&] { return modal() == nullptr; }));
    EXPECT_EQ(await(database->pendingTakesDao()->allPendingTakes()).size(), 1);
    EXPECT_TRUE(QFile::exists(pending->audioPath(take.id)));

    // From the keyboard this time.
    auto discard = buttonLabelled(strip(page)->tiles().first(), QStringLiteral("Verwerfen"));
    discard->setFocus(Qt::TabFocusReason);
    // Space on the focused button must open the same confirmation as a mouse click.
    QTest::keyClick(discard, Qt::Key_Space);
    // Waiting for the confirm button, not just the modal, because controls in a fresh modal are
    // laid out in a later turn.
    ASSERT_TRUE(runUntil([&] { return modal() && buttonLabelled(modal(), QStringLiteral("Löschen")); }));
    click(buttonLabelled(modal(), QStringLiteral("Löschen")));
    // Confirming removes the tile and hides the now-empty strip. The entry and its audio file are
    // then gone as well.
    ASSERT_TRUE(runUntil([&] { return strip(page)->tiles().isEmpty() && !strip(page)->isVisible(); }));
    EXPECT_TRUE(await(database->pendingTakesDao()->allPendingTakes()).isEmpty());
    EXPECT_FALSE(QFile::exists(pending->audioPath(take.id)));
}
