/*
 * Holds the process-wide DesktopWindowUtils. On first use, instance() builds the platform back
 * end, the Win32 one on Windows and the Qt one elsewhere, unless install has already put one in
 * place. The windowless back end turns every window operation into the two log lines noWindow
 * writes, then completes normally.
 */
#include "talvo_native_tools/desktop_window_utils/desktop_window_utils.h"

#include "orvel_utils/utils/log.h"

#if defined(_WIN32)
#include "talvo_native_tools/desktop_window_utils/win32_desktop_window_utils.h"
#else
#include "talvo_native_tools/desktop_window_utils/qt_desktop_window_utils.h"
#endif

namespace talvo {
namespace {
std::shared_ptr<DesktopWindowUtils>& installed() {
    // A function-local static is created on first use, so instance and install work even when
    // called during the start-up of other statics.
    static std::shared_ptr<DesktopWindowUtils> utils;
    return utils;
}

void noWindow(const char* line) {
    orvel::logLine(QStringLiteral("No active window found."));
    orvel::logLine(QString::fromLatin1(line));
}
} // namespace

std::shared_ptr<DesktopWindowUtils> DesktopWindowUtils::instance() {
    auto& utils = installed();
    // install(nullptr) empties the slot, and the next instance() call then builds the platform
    // back end again.
    if (!utils) {
#if defined(_WIN32)
        utils = std::make_shared<Win32DesktopWindowUtils>();
#else
        utils = std::make_shared<QtDesktopWindowUtils>();
#endif
    }
    return utils;
}

// Replaces whatever was installed; callers still holding the previous shared_ptr keep that object
// alive.
void DesktopWindowUtils::install(std::shared_ptr<DesktopWindowUtils> utils) { installed() = std::move(utils); }

QCoro::Task<> WindowlessDesktopWindowUtils::initialize() {
    noWindow("No active window found to initialize.");
    co_return;
}
QCoro::Task<> WindowlessDesktopWindowUtils::resize(double, double) {
    noWindow("No active window found to resize.");
    co_return;
}
QCoro::Task<> WindowlessDesktopWindowUtils::setWindowFloating(bool floating) {
    // The requested state is logged before the missing-window lines.
    orvel::logLine(QStringLiteral("Set Floating: ") + (floating ? QStringLiteral("true") : QStringLiteral("false")));
    noWindow("No active window found to set floating state.");
    co_return;
}
QCoro::Task<> WindowlessDesktopWindowUtils::setBrightness(Brightness) {
    noWindow("No active window found to set brightness.");
    co_return;
}
QCoro::Task<> WindowlessDesktopWindowUtils::enableWindowDrag() {
    noWindow("No active window found to drag.");
    co_return;
}
QCoro::Task<> WindowlessDesktopWindowUtils::minimize() {
    noWindow("No active window found to minimize.");
    co_return;
}
QCoro::Task<> WindowlessDesktopWindowUtils::close() {
    noWindow("No active window found to close.");
    co_return;
}

} // namespace talvo
