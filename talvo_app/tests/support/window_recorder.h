/*
 * Records every window request the screens make, so tests can assert sizes, brightness changes and
 * calls in order. Each override only appends to its public list and finishes at once.
 */
#pragma once

#include "talvo_native_tools/desktop_window_utils/desktop_window_utils.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace talvo::testing {

// Records what the screens asked of the window; there is no native window offscreen.
class WindowRecorder : public WindowlessDesktopWindowUtils {
public:
    QCoro::Task<> resize(double height, double width) override {
        // Pairs keep the parameter order, height first and width second.
        sizes.append({height, width});
        co_return;
    }
    QCoro::Task<> setBrightness(Brightness brightness) override {
        brightnesses.append(brightness);
        co_return;
    }
    QCoro::Task<> minimize() override {
        calls.append(QStringLiteral("minimize"));
        co_return;
    }
    QCoro::Task<> close() override {
        calls.append(QStringLiteral("close"));
        co_return;
    }

    QList<QPair<double, double>> sizes;
    QList<Brightness> brightnesses;
    QStringList calls;
};

} // namespace talvo::testing
