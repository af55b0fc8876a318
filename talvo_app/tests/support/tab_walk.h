#pragma once

#include "orvel_testing/event_loop.h"

#include <QAccessible>
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace talvo::testing {

// The accessible name of what has the keyboard focus, as a screen reader announces it ("" for a control
// without a name, "<none>" without focus).
inline QString focusedName() {
    QWidget* focused = QApplication::focusWidget();
    if (!focused) {
        return QStringLiteral("<none>");
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(focused);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Where the keyboard starts in `window`, then where each of `steps` presses of Tab leads.
inline QStringList tabWalk(QWidget* window, int steps) {
    QApplication::setActiveWindow(window);
    orvel::testing::drainEvents();
    QStringList names{focusedName()};
    for (int i = 0; i < steps; ++i) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, Qt::Key_Tab);
        orvel::testing::drainEvents();
        names << focusedName();
    }
    return names;
}

} // namespace talvo::testing
