/*
 * Tests drag scrolling on a scroll area inside the kit's App window. ScrollingScreen builds a
 * column of text rows with a button, a tappable, a text field and selectable text after row 8, and
 * drives the same drag by mouse or by a touch point. The tests check that drags scroll without
 * activating controls, and that clicks and small tremors still activate. They also check that
 * mouse drags on text select instead, and which widgets DragScrolling::dragTargetFor maps to a
 * scroll area.
 */
#include "test_window.h"

#include "orvel_components/base/tappable.h"
#include "orvel_components/base/utils/drag_scrolling.h"

#include "orvel_testing/event_loop.h"
#include "orvel_testing/pointer_drag.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointingDevice>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::drainEvents;

namespace {

enum class Pointer { mouse, touch };

// A scrolling column as the screens build it: buttons, a kit tappable and a text field among rows of text.
struct ScrollingScreen {
    QScrollArea* scroll = new QScrollArea;
    QPushButton* button = nullptr;
    SimpleTappable* tappable = nullptr;
    QLineEdit* field = nullptr;
    QLabel* selectable = nullptr;
    int buttonClicks = 0;
    int taps = 0;
    std::unique_ptr<App> window;

    ScrollingScreen() {
        auto content = new QWidget;
        auto column = new QVBoxLayout(content);
        for (int row = 0; row < 40; ++row) {
            column->addWidget(new QLabel(QStringLiteral("Zeile %1").arg(row)));
            if (row == 8) {
                button = new QPushButton(QStringLiteral("Speichern"));
                QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
                column->addWidget(button);
                tappable = new SimpleTappable(new QLabel(QStringLiteral("Öffnen")), [this] { ++taps; }, {});
                column->addWidget(tappable);
                field = new QLineEdit(QStringLiteral("Ein Text zum Markieren mit der Maus"));
                column->addWidget(field);
                selectable = new QLabel(QStringLiteral("Ein Absatz, den man markieren und kopieren kann."));
                selectable->setTextInteractionFlags(Qt::TextBrowserInteraction);
                column->addWidget(selectable);
            }
        }
        scroll->setWidgetResizable(true);
        scroll->setWidget(content);
        window = orvel::testing::makeWindow(scroll, QSize(400, 300));
        drainEvents();
        // Scrolled a little, so that a wrong drag in either direction would show.
        scroll->verticalScrollBar()->setValue(button->mapTo(content, QPoint(0, 0)).y() - 100);
        drainEvents();
    }

    int position() const { return scroll->verticalScrollBar()->value(); }
    QPoint inWindow(QWidget* widget, QPoint local) const { return widget->mapTo(window.get(), local); }

    // The same drag by mouse or by one finger, through the window.
    void drag(QPoint from, QPoint to, Pointer pointer) {
        QWindow* handle = window->windowHandle();
        if (pointer == Pointer::mouse) {
            orvel::testing::mouseDrag(handle, from, to);
            return;
        }
        // One touch device is created on first use and shared by every touch drag in the process.
        static QPointingDevice* touchScreen = QTest::createTouchDevice();
        constexpr int steps = 12;
        QTest::touchEvent(handle, touchScreen).press(0, from, handle);
        // Twelve moves, 8 ms apart, run along the straight line: for a move of (0, -120), step 6
        // is at from + (0, -60) and step 12 reaches the end point before the release.
        for (int step = 1; step <= steps; ++step) {
            QTest::qWait(8);
            QTest::touchEvent(handle, touchScreen).move(0, from + (to - from) * step / steps, handle);
        }
        QTest::touchEvent(handle, touchScreen).release(0, to, handle);
        // Pending events are delivered before the caller reads the scroll position.
        drainEvents();
    }
};

} // namespace

TEST(DragScrolling, DragsScrollAndClicksStayClicks) {
    enum class Start { button, tappable, selectableText };
    const struct {
        const char* name;
        Start start;
        QPoint move;
        Pointer pointer;
        int scrolledAtLeast; // 0: the list stays where it was
        // Button clicks and tappable taps are counted together: 1 for each click case, 0 for each
        // drag.
        int activations;
    } cases[] = {
        {"mouse drag up on a button", Start::button, {0, -120}, Pointer::mouse, 60, 0},
        {"mouse drag up on a tappable", Start::tappable, {0, -120}, Pointer::mouse, 60, 0},
        {"touch drag up on a button", Start::button, {0, -120}, Pointer::touch, 60, 0},
        {"touch drag up on selectable text", Start::selectableText, {0, -120}, Pointer::touch, 60, 0},
        {"mouse click on a button", Start::button, {0, 0}, Pointer::mouse, 0, 1},
        {"mouse click with a tremor on a tappable", Start::tappable, {2, 2}, Pointer::mouse, 0, 1},
        {"touch tap on a button", Start::button, {0, 0}, Pointer::touch, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own screen, so scroll positions and counters never carry over.
        ScrollingScreen screen;
        QWidget* target = c.start == Start::button     ? static_cast<QWidget*>(screen.button)
                          : c.start == Start::tappable ? static_cast<QWidget*>(screen.tappable)
                                                       : screen.selectable;
        const int before = screen.position();
        const QPoint from = screen.inWindow(target, target->rect().center());
        // The start is the target's centre in window coordinates, since both drag paths send their
        // events to the window.
        screen.drag(from, from + c.move, c.pointer);
        // A drag up by 120 pixels must move the list by at least 60; click cases must leave the
        // position exactly unchanged.
        if (c.scrolledAtLeast > 0) {
            EXPECT_GE(screen.position() - before, c.scrolledAtLeast);
        } else {
            EXPECT_EQ(screen.position(), before);
        }
        EXPECT_EQ(screen.buttonClicks + screen.taps, c.activations);
        EXPECT_FALSE(screen.tappable->isPressed()) << "a drag leaves no control pressed";
    }
}

TEST(DragScrolling, AMouseDragOnTextSelectsInsteadOfScrolling) {
    for (const bool editable : {true, false}) {
        SCOPED_TRACE(editable ? "text field" : "selectable text");
        ScrollingScreen screen;
        QWidget* text = editable ? static_cast<QWidget*>(screen.field) : screen.selectable;
        const int before = screen.position();
        // The drag starts 1 pixel inside the left edge at half height, so the press lands on the
        // first characters.
        const QPoint from = screen.inWindow(text, QPoint(1, text->height() / 2));
        // Mostly downwards, as a hand selects: a drag that scrolled would move the list by as much.
        screen.drag(from, from + QPoint(60, 80), Pointer::mouse);
        EXPECT_EQ(screen.position(), before);
        const QString selected = editable ? screen.field->selectedText() : screen.selectable->selectedText();
        // Both texts begin with "Ein", so a selection that starts at the press point begins with
        // it too.
        EXPECT_TRUE(selected.startsWith(QStringLiteral("Ein"))) << selected.toStdString();
    }
}

TEST(DragScrolling, OnlyContentOfScrollAreasInsideTheKitFrameIsDragged) {
    ScrollingScreen screen;
    // The scroll area is the target both for a control in its content and for its viewport; a text
    // field, the scroll bar and a scroll area with no App above it give none.
    EXPECT_EQ(DragScrolling::dragTargetFor(screen.button), screen.scroll);
    EXPECT_EQ(DragScrolling::dragTargetFor(screen.scroll->viewport()), screen.scroll);
    EXPECT_EQ(DragScrolling::dragTargetFor(screen.field), nullptr);
    EXPECT_EQ(DragScrolling::dragTargetFor(screen.scroll->verticalScrollBar()), nullptr);
    QScrollArea outside;
    outside.setWidget(new QLabel(QStringLiteral("Nicht im Rahmen")));
    EXPECT_EQ(DragScrolling::dragTargetFor(outside.widget()), nullptr);
}
