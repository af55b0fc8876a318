#pragma once

#include "orvel_testing/event_loop.h"

#include <QPoint>
#include <QTest>
#include <QWindow>

namespace orvel::testing {

// Presses the left button at `from`, moves to `to` in steps a hand would make and releases there, all
// through the window, so that the events reach whatever lies under the pointer as the platform's would.
inline void mouseDrag(QWindow* window, QPoint from, QPoint to, int steps = 12) {
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= steps; ++step) {
        QTest::qWait(8);
        QTest::mouseMove(window, from + (to - from) * step / steps);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    drainEvents();
}

} // namespace orvel::testing
