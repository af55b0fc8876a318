#include "talvo_native_tools/desktop_window_utils/win32_desktop_window_utils.h"

#include "talvo_native_tools/desktop_window_utils/application_window.h"
#include "talvo_native_tools/desktop_window_utils/device_pixel_ratio.h"
#include "talvo_native_tools/desktop_window_utils/win32_window_calls.h"

#include "orvel_utils/utils/log.h"

#include <QWidget>

namespace talvo {
namespace {
void log(const std::string& line) { orvel::logLine(QString::fromStdString(line)); }

// The program's own window as a handle for the Win32 calls, waited for like on every platform: at start-up
// the calls come before the window is shown and activated. The calling thread's active window alone
// (GetActiveWindow) is empty until then, and the foreground window may belong to another program.
QCoro::Task<void*> windowHandle(const char* noWindowLine) {
    QWidget* window = co_await awaitApplicationWindow(noWindowLine);
    co_return window ? reinterpret_cast<void*>(window->winId()) : nullptr;
}
} // namespace

QCoro::Task<> Win32DesktopWindowUtils::initialize() {
    if (void* window = co_await windowHandle("No active window found to initialize.")) {
        win32::initialize(window, log);
    }
}
QCoro::Task<> Win32DesktopWindowUtils::resize(double height, double width) {
    if (void* window = co_await windowHandle("No active window found to resize.")) {
        win32::resize(window, height, width, log);
    }
}
// Windows sizes by DPI / 110 where Qt counts DPI / 96 pixels per unit: in Qt's units the DPI cancels out.
// The whole part at 96 DPI; at other DPIs the pixel rounding may differ by less than a unit.
QSize Win32DesktopWindowUtils::windowSize(double height, double width) const {
    constexpr double ratio = 96.0 / window_ratio::kDpiDivisor;
    return QSize(window_ratio::toPixels(width, ratio), window_ratio::toPixels(height, ratio));
}
QCoro::Task<> Win32DesktopWindowUtils::setWindowFloating(bool floating) {
    log(std::string("Set Floating: ") + (floating ? "true" : "false"));
    if (void* window = co_await windowHandle("No active window found to set floating state.")) {
        win32::setWindowFloating(window, floating, log);
    }
}
QCoro::Task<> Win32DesktopWindowUtils::setBrightness(Brightness brightness) {
    if (void* window = co_await windowHandle("No active window found to set brightness.")) {
        win32::setBrightness(window, brightness == Brightness::dark, log);
    }
}
QCoro::Task<> Win32DesktopWindowUtils::enableWindowDrag() {
    if (void* window = co_await windowHandle("No active window found to drag.")) {
        win32::enableWindowDrag(window, log);
    }
}
QCoro::Task<> Win32DesktopWindowUtils::minimize() {
    if (void* window = co_await windowHandle("No active window found to minimize.")) {
        win32::minimize(window, log);
    }
}
QCoro::Task<> Win32DesktopWindowUtils::close() {
    if (void* window = co_await windowHandle("No active window found to close.")) {
        win32::close(window, log);
    }
}

} // namespace talvo
