#include "talvo_native_tools/desktop_window_utils/win32_desktop_window_utils.h"

#include "talvo_native_tools/desktop_window_utils/win32_window_calls.h"

#include "orvel_utils/utils/log.h"

namespace talvo {
namespace {
void log(const std::string& line) { orvel::logLine(QString::fromStdString(line)); }
} // namespace

QCoro::Task<> Win32DesktopWindowUtils::initialize() {
    win32::initialize(log);
    co_return;
}
QCoro::Task<> Win32DesktopWindowUtils::resize(double height, double width) {
    win32::resize(height, width, log);
    co_return;
}
QCoro::Task<> Win32DesktopWindowUtils::setWindowFloating(bool floating) {
    win32::setWindowFloating(floating, log);
    co_return;
}
QCoro::Task<> Win32DesktopWindowUtils::setBrightness(Brightness brightness) {
    win32::setBrightness(brightness == Brightness::dark, log);
    co_return;
}
QCoro::Task<> Win32DesktopWindowUtils::enableWindowDrag() {
    win32::enableWindowDrag(log);
    co_return;
}
QCoro::Task<> Win32DesktopWindowUtils::minimize() {
    win32::minimize(log);
    co_return;
}
QCoro::Task<> Win32DesktopWindowUtils::close() {
    win32::close(log);
    co_return;
}

} // namespace talvo
