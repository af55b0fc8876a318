#pragma once

#include "talvo_native_tools/desktop_window_utils/desktop_window_utils.h"

namespace talvo {

// The Windows back end: the plain Win32 calls on the program's own window (waited for at start-up like
// on every platform), logging through orvel::logLine.
class Win32DesktopWindowUtils : public DesktopWindowUtils {
public:
    QCoro::Task<> initialize() override;
    QCoro::Task<> resize(double height, double width) override;
    QSize windowSize(double height, double width) const override;
    QCoro::Task<> setWindowFloating(bool floating) override;
    QCoro::Task<> setBrightness(Brightness brightness) override;
    QCoro::Task<> enableWindowDrag() override;
    QCoro::Task<> minimize() override;
    QCoro::Task<> close() override;
};

} // namespace talvo
