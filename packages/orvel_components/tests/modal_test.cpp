/*
 * Tests modals that are opened as coroutines. Each test opens a modal on a fresh window, drives it
 * with clicks or keys, and waits until the awaited result arrives. collect awaits the modal's task
 * and writes its value and a done flag into a Pending, so the test can poll with runUntil and then
 * read the value. The cases cover the width at which a bottom sheet becomes a dialog, the results
 * of confirm and select modals, and the localised close button and title.
 */
#include "test_window.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/modals/info_modal.h"
#include "orvel_components/base/modals/select_modal.h"
#include "orvel_components/base/other/progress_indicator.h"
#include "orvel_components/base/tappable.h"

#include "orvel_testing/event_loop.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::runUntil;

namespace {
// Filled by collect. done turns true only after value is assigned, so tests wait for done before
// reading value.
template <typename T>
struct Pending {
    std::optional<T> value;
    bool done = false;
};

// Awaits the modal's task and stores its result. into must outlive the coroutine; the tests ensure
// this by keeping the Pending on the stack until result.done is seen.
template <typename T>
QCoro::Task<> collect(QCoro::Task<T> task, Pending<T>* into) {
    into->value = co_await std::move(task);
    into->done = true;
}

// Returns the first ModalOverlay among the window's descendants, or null when there is none.
ModalOverlay* overlayOf(QWidget* window) { return window->findChild<ModalOverlay*>(); }

// Clicks at the centre of the widget's own rectangle with no modifiers.
void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

// Finds the close control by object name. Returns null when no open modal has one.
SimpleTappable* closeButton(QWidget* window) {
    return window->findChild<SimpleTappable*>(QStringLiteral("modalCloseButton"));
}

// A confirm modal whose action comes from ConfirmAction::deleteAction anchored at position. The
// tests expect its confirm button to be labelled Delete and to be destructive.
ConfirmModal deleteConfirm(QWidget* position) {
    return ConfirmModal{QStringLiteral("Aufnahme löschen?"), ConfirmAction::deleteAction(position)};
}
} // namespace

// Boundary cases: for the mixed type, width 700 still gives a bottom sheet and 701 gives a dialog.
// ModalType::dialog stays a dialog even at 320.
TEST(ModalPresentation, DialogAboveSevenHundredPixels) {
    const struct {
        ModalType type;
        int width;
        ModalPresentation expected;
    } cases[] = {
        {ModalType::mobileBottomSheetAndDesktopDialog, 700, ModalPresentation::bottomSheet},
        {ModalType::mobileBottomSheetAndDesktopDialog, 701, ModalPresentation::dialog},
        {ModalType::mobileBottomSheetAndDesktopDialog, 320, ModalPresentation::bottomSheet},
        {ModalType::dialog, 320, ModalPresentation::dialog},
    };
    for (const auto& c : cases) {
        // The width is streamed into the failure message to name the failing case.
        EXPECT_EQ(resolveModalPresentation(c.type, c.width), c.expected) << c.width;
    }
}

// Checks the same boundary on real windows 600 high. At 700 the panel spans the full width and
// ends at the bottom edge (bottom()+1 == 600). At 701 it is centred on x 350 within one pixel and
// ends above 599.
TEST(InfoModal, BottomSheetAtSevenHundredAndDialogAtSevenHundredOne) {
    for (int width : {700, 701}) {
        SCOPED_TRACE(width);
        auto window = orvel::testing::makeWindow(new QWidget, QSize(width, 600));
        InfoModal modal{QStringLiteral("Info"), [](const ModalCloser&) { return new QLabel(QStringLiteral("Inhalt")); },
                        ModalType::mobileBottomSheetAndDesktopDialog};
        Pending<QVariant> result;
        auto task = collect(modal.open(window.get()), &result);
        // The overlay is looked up right after collect starts, with no events drained in between.
        ModalOverlay* overlay = overlayOf(window.get());
        ASSERT_NE(overlay, nullptr);
        const QRect panel = overlay->panel()->geometry();
        if (width == 700) {
            EXPECT_EQ(overlay->presentation(), ModalPresentation::bottomSheet);
            EXPECT_EQ(panel.bottom() + 1, 600);
            EXPECT_EQ(panel.width(), 700);
        } else {
            EXPECT_EQ(overlay->presentation(), ModalPresentation::dialog);
            EXPECT_NEAR(panel.center().x(), 350, 1);
            EXPECT_LT(panel.bottom(), 599);
        }
        click(closeButton(window.get()));
        ASSERT_TRUE(runUntil([&] { return result.done; }));
        // Closing with the close button ends the info modal with an invalid QVariant.
        EXPECT_FALSE(result.value->isValid());
    }
}

TEST(ConfirmModal, ClosedWithTheCloseButtonYieldsFalse) {
    auto window = orvel::testing::makeWindow(new QWidget);
    Pending<bool> result;
    auto task = collect(deleteConfirm(window.get()).open(window.get()), &result);
    ASSERT_NE(closeButton(window.get()), nullptr);
    click(closeButton(window.get()));
    ASSERT_TRUE(runUntil([&] { return result.done; }));
    EXPECT_EQ(result.value, std::optional(false));
    // After closing, the overlay must be either gone or hidden.
    EXPECT_TRUE(overlayOf(window.get()) == nullptr || overlayOf(window.get())->isHidden());
}

TEST(ConfirmModal, ConfirmYieldsTrueAndCancelOrEscapeFalse) {
    const struct {
        const char* how;
        bool expected;
    } cases[] = {{"confirm", true}, {"cancel", false}, {"escape", false}, {"backdrop", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto window = orvel::testing::makeWindow(new QWidget);
        Pending<bool> result;
        auto task = collect(deleteConfirm(window.get()).open(window.get()), &result);
        const std::string how = c.how;
        if (how == "confirm") {
            auto confirm = window->findChild<Button*>(QStringLiteral("confirmButton"));
            ASSERT_NE(confirm, nullptr);
            EXPECT_EQ(confirm->label(), QStringLiteral("Delete"));
            EXPECT_EQ(confirm->type(), ButtonType::destructive);
            click(confirm);
        } else if (how == "cancel") {
            auto cancel = window->findChild<Button*>(QStringLiteral("cancelButton"));
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->label(), QStringLiteral("Cancel"));
            click(cancel);
        } else if (how == "escape") {
            QTest::keyClick(overlayOf(window.get()), Qt::Key_Escape);
        } else {
            // Backdrop case: a click near the overlay's top-left corner, away from the panel.
            QTest::mouseClick(overlayOf(window.get()), Qt::LeftButton, {}, QPoint(5, 5));
        }
        ASSERT_TRUE(runUntil([&] { return result.done; }));
        EXPECT_EQ(result.value, std::optional(c.expected));
    }
}

TEST(Modal, CloseTooltipFollowsTheLanguage) {
    const struct {
        QLocale locale;
        const char* tooltip;
        const char* title;
    } cases[] = {
        {QLocale(QLocale::English), "Close", "Confirm action"},
        {QLocale(QLocale::German), "Schließen", "Aktion bestätigen"},
        {QLocale(QLocale::Italian), "Schließen", "Aktion bestätigen"},
    };
    for (const auto& c : cases) {
        // Width 900 is above the 700 boundary tested earlier. The locale decides the expected
        // tooltip, accessible name and title.
        auto window = orvel::testing::makeWindow(new QWidget, QSize(900, 600), Brightness::light, c.locale);
        Pending<bool> result;
        auto task = collect(deleteConfirm(window.get()).open(window.get()), &result);
        ASSERT_NE(closeButton(window.get()), nullptr);
        EXPECT_EQ(closeButton(window.get())->tooltipText(), QString::fromUtf8(c.tooltip));
        EXPECT_EQ(closeButton(window.get())->accessibleName(), QString::fromUtf8(c.tooltip));
        EXPECT_NE(window->findChild<ModalTitle*>(), nullptr);
        EXPECT_EQ(window->findChild<ModalTitle*>()->text(), QString::fromUtf8(c.title));
        // Closed so that this case's coroutine finishes before the next case builds its window.
        click(closeButton(window.get()));
        ASSERT_TRUE(runUntil([&] { return result.done; }));
    }
}

namespace {
// Item builder for SelectModal. The label gains " *" when the item is marked and " ✓" when it is
// in selected, so tests read an item's state from its label; for example, "b" selected but not
// marked gives "b ✓". The object name is the item itself, so tests can find each button by it.
QWidget* textItem(const QString& item, bool marked, const QList<QString>& selected, std::function<void()> onTap) {
    auto button = new Button(item + (marked ? QStringLiteral(" *") : QString()) +
                                 (selected.contains(item) ? QStringLiteral(" ✓") : QString()),
                             std::move(onTap), ButtonType::outline);
    button->setObjectName(item);
    return button;
}
} // namespace

// The default select type closes on the first tap with the tapped item. "b" is preselected and
// shows the check mark.
TEST(SelectModal, DirectTapClosesWithTheItem) {
    auto window = orvel::testing::makeWindow(new QWidget);
    Pending<std::optional<QString>> result;
    auto task = collect(SelectModal<QString>::items(window.get(), textItem,
                                                    {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                                    QStringLiteral("b")),
                        &result);
    EXPECT_EQ(window->findChild<ModalTitle*>()->text(), QStringLiteral("Select"));
    EXPECT_EQ(window->findChild<Button*>(QStringLiteral("b"))->label(), QStringLiteral("b ✓"));
    click(window->findChild<Button*>(QStringLiteral("c")));
    ASSERT_TRUE(runUntil([&] { return result.done; }));
    // result.value wraps the modal's own optional, so one dereference yields optional("c").
    EXPECT_EQ(*result.value, std::optional(QStringLiteral("c")));
}

// In confirm mode the select button starts disabled with nothing marked. The first tap only marks
// the item (" *") and enables the button, and the modal ends only when that button is tapped.
TEST(SelectModal, ConfirmMarksFirstAndSelectsWithTheButton) {
    auto window = orvel::testing::makeWindow(new QWidget);
    Pending<std::optional<QString>> result;
    auto task = collect(SelectModal<QString>::items(window.get(), textItem, {QStringLiteral("a"), QStringLiteral("b")},
                                                    std::nullopt, QStringLiteral("Mikrofon"), SelectType::confirm),
                        &result);
    auto view = window->findChild<SelectModalView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->selectButton()->isTapEnabled());
    click(window->findChild<Button*>(QStringLiteral("a")));
    orvel::testing::drainEvents();
    EXPECT_FALSE(result.done);
    EXPECT_TRUE(view->selectButton()->isTapEnabled());
    EXPECT_EQ(window->findChild<Button*>(QStringLiteral("a"))->label(), QStringLiteral("a *"));
    orvel::testing::drainEvents();
    click(view->selectButton());
    ASSERT_TRUE(runUntil([&] { return result.done; }));
    EXPECT_EQ(*result.value, std::optional(QStringLiteral("a")));
}

// stream starts from an empty list and shows a progress indicator. When the subject gets two names
// the buttons appear, and tapping one ends the modal with that name.
TEST(SelectModal, StreamShowsProgressUntilTheFirstList) {
    auto window = orvel::testing::makeWindow(new QWidget);
    DataSubject<QList<QString>> devices{QList<QString>{}};
    Pending<std::optional<QString>> result;
    auto task = collect(SelectModal<QString>::stream(window.get(), textItem, devices, std::nullopt), &result);
    EXPECT_NE(window->findChild<ProgressIndicator*>(), nullptr);
    devices.add({QStringLiteral("PipeMic"), QStringLiteral("VirtMic")});
    ASSERT_TRUE(runUntil([&] { return window->findChild<Button*>(QStringLiteral("VirtMic")) != nullptr; }));
    // Lets the rebuilt list lay out before the click aims at the button's centre.
    orvel::testing::drainEvents();
    click(window->findChild<Button*>(QStringLiteral("VirtMic")));
    ASSERT_TRUE(runUntil([&] { return result.done; }));
    EXPECT_EQ(*result.value, std::optional(QStringLiteral("VirtMic")));
}
