#include "test_window.h"

#include "orvel_components/base/other/hover_popup2.h"

#include "orvel_testing/event_loop.h"

#include <QEnterEvent>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// The pointer moving onto a widget, as Qt tells it.
void pointerEnters(QWidget* widget) {
    const QPointF inside(2, 2);
    QEnterEvent enter(inside, inside, widget->mapToGlobal(inside));
    QCoreApplication::sendEvent(widget, &enter);
}

// A pop-up that, when hidden while the pointer rests on it, does what Qt does when the widget under the
// pointer disappears: the row below it is entered again at once, inside the hide.
class PopupOverRow : public QWidget {
public:
    explicit PopupOverRow(QWidget* row) : row_(row) { setFixedSize(60, 20); }
    static inline bool pointerOnIt = false;

protected:
    void hideEvent(QHideEvent* event) override {
        if (row_ && pointerOnIt) {
            pointerOnIt = false;
            pointerEnters(row_);
        }
        QWidget::hideEvent(event);
    }

private:
    QPointer<QWidget> row_;
};

int visiblePopups(QWidget* window, QWidget*) {
    int count = 0;
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && dynamic_cast<PopupOverRow*>(child)) {
            ++count;
        }
    }
    return count;
}

} // namespace

// An action in a pop-up closes the pop-ups while the pointer rests where that pop-up was, over the row:
// the row shows a fresh pair, and every pair that is shown is one the row can still take down.
TEST(HoverPopup2Test, ClosingUnderThePointerLeavesNoStrayPopup) {
    auto home = new QWidget;
    std::function<void()> closeSecond;
    HoverPopup2* row = nullptr;
    row = new HoverPopup2(
        new QWidget, [](const std::function<void()>&) -> QWidget* { return new PopupOverRow(nullptr); },
        [&row, &closeSecond](std::function<void()> hide) -> QWidget* {
            closeSecond = std::move(hide);
            return new PopupOverRow(row);
        });
    row->setParent(home);
    row->setGeometry(20, 60, 200, 40);
    auto window = orvel::testing::makeWindow(home, QSize(300, 200));
    orvel::testing::drainEvents();

    pointerEnters(row);
    ASSERT_EQ(visiblePopups(window.get(), row), 2);

    PopupOverRow::pointerOnIt = true;
    closeSecond(); // the action of the pop-up under the pointer
    orvel::testing::drainEvents();
    EXPECT_EQ(visiblePopups(window.get(), row), 2) << "the row entered again shows one fresh pair";

    // The pointer leaves the row: nothing may stay behind.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row, &leave);
    EXPECT_TRUE(orvel::testing::runUntil([&] { return visiblePopups(window.get(), row) == 0; }))
        << visiblePopups(window.get(), row) << " pop-ups left";
}

// A row destroyed while hovered (the history rebuilt under the pointer) takes its pop-ups with it and
// tells its owner nothing: the owner is the one being destroyed.
TEST(HoverPopup2Test, DestroyedWhileHoveredClosesItsPopupsWithoutReporting) {
    auto home = new QWidget;
    QList<bool> reported;
    auto row = new HoverPopup2(
        new QWidget, [](const std::function<void()>&) -> QWidget* { return new PopupOverRow(nullptr); },
        [](std::function<void()>) -> QWidget* { return new PopupOverRow(nullptr); },
        [&reported](bool hovered) { reported << hovered; }, home);
    row->setGeometry(20, 60, 200, 40);
    auto window = orvel::testing::makeWindow(home, QSize(300, 200));
    orvel::testing::drainEvents();

    pointerEnters(row);
    ASSERT_EQ(visiblePopups(window.get(), row), 2);
    // The pointer moves on to the lower pop-up: the row counts as hovered through it.
    PopupOverRow* lower = nullptr;
    for (auto popup : window->findChildren<PopupOverRow*>(Qt::FindDirectChildrenOnly)) {
        if (popup->isVisible() && (!lower || popup->y() > lower->y())) {
            lower = popup;
        }
    }
    ASSERT_NE(lower, nullptr);
    pointerEnters(lower);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row, &leave);

    delete row;
    EXPECT_EQ(reported, QList<bool>{true});
    EXPECT_EQ(visiblePopups(window.get(), nullptr), 0);
}

// On a wide window the actions hang at the row, not at the window's edge, and cover at most the lower
// half of their own height of the row (its padding), not the text above it.
TEST(HoverPopup2Test, ActionsSitOnTheRowsLowerEdgeAtItsRightEnd) {
    auto home = new QWidget;
    auto row = new HoverPopup2(
        new QWidget, [](std::function<void()>) -> QWidget* { return new QWidget; },
        [](std::function<void()>) -> QWidget* {
            auto actions = new QWidget;
            actions->setFixedSize(120, 24);
            return actions;
        },
        {}, home);
    row->setGeometry(40, 100, 600, 80);
    auto window = orvel::testing::makeWindow(home, QSize(1400, 400));
    orvel::testing::drainEvents();
    pointerEnters(row);
    orvel::testing::drainEvents();
    QWidget* actions = row->secondPopup();
    ASSERT_NE(actions, nullptr);
    const QRect rowArea(row->mapTo(window.get(), QPoint(0, 0)), row->size());
    const QRect at = actions->geometry();
    EXPECT_EQ(at.right(), rowArea.right() - 8);
    EXPECT_EQ(at.top(), rowArea.bottom() + 1 - 12);
}
