#pragma once

#include "talvo_native_tools/desktop_window_utils/application_window.h"
#include "talvo_native_tools/desktop_window_utils/desktop_window_utils.h"
#include "talvo_native_tools/desktop_window_utils/device_pixel_ratio.h"

#include <chrono>

class QWidget;

namespace talvo {

// The Linux back end on Qt: the window is the application's active top-level window, else its one visible
// main window; a call made before there is one waits for it (up to kWindowWait). The caption goes
// with a frameless window, dragging is the system move, floating the stays-on-top hint (changed on the
// live window, so it does not flicker), and the dark frame is announced with _GTK_THEME_VARIANT.
class QtDesktopWindowUtils : public DesktopWindowUtils {
public:
    static constexpr std::chrono::milliseconds kWindowWait = kApplicationWindowWait;

    QCoro::Task<> initialize() override;
    QCoro::Task<> resize(double height, double width) override;
    QCoro::Task<> setWindowFloating(bool floating) override;
    QCoro::Task<> setBrightness(Brightness brightness) override;
    QCoro::Task<> enableWindowDrag() override;
    QCoro::Task<> minimize() override;
    QCoro::Task<> close() override;
};

} // namespace talvo
