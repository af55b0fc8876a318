// The Windows back end on a real Qt top-level window (the windows platform plugin; under Wine on the
// test display): the calls reach the program's own window handle, also when made before it is shown.
#include "talvo_native_tools/desktop_window_utils/device_pixel_ratio.h"
#include "talvo_native_tools/desktop_window_utils/win32_desktop_window_utils.h"

#include "orvel_testing/event_loop.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <windows.h>

using orvel::testing::await;
using orvel::testing::runUntil;
using talvo::Win32DesktopWindowUtils;

namespace {
HWND handleOf(const QWidget& window) {
    return reinterpret_cast<HWND>(window.winId());
}

SIZE outerSize(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

double dpiRatio(HWND window) {
    HDC dc = GetDC(window);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(window, dc);
    return dpi / 110.0;
}
} // namespace

TEST(DesktopWindowUtilsInstance, IsTheWin32BackEndOnWindows) {
    EXPECT_NE(dynamic_cast<Win32DesktopWindowUtils*>(talvo::DesktopWindowUtils::instance().get()), nullptr);
}

// At start-up the calls come before the window is shown: they wait for it, apply to its handle, and
// nothing is logged as missing.
TEST(Win32WindowUtils, CallsBeforeTheWindowWaitForItAndApplyToItsHandle) {
    Win32DesktopWindowUtils utils;
    ::testing::internal::CaptureStdout();
    auto initialize = utils.initialize();
    auto resize = utils.resize(120, 320);
    auto floating = utils.setWindowFloating(true);
    orvel::testing::drainEvents();

    QWidget window;
    window.resize(500, 400);
    window.show();
    await(std::move(initialize));
    await(std::move(resize));
    await(std::move(floating));
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("No active window found"), std::string::npos) << log;

    const HWND hwnd = handleOf(window);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CAPTION, 0) << "the caption is gone";
    EXPECT_NE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "floating";
    const double ratio = dpiRatio(hwnd);
    const SIZE expected{talvo::window_ratio::toPixels(320, ratio), talvo::window_ratio::toPixels(120, ratio)};
    EXPECT_TRUE(runUntil([&] {
        const SIZE size = outerSize(hwnd);
        return size.cx == expected.cx && size.cy == expected.cy;
    })) << outerSize(hwnd).cx
        << "x" << outerSize(hwnd).cy;

    await(utils.setWindowFloating(false));
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "floating off again";
}

TEST(Win32WindowUtils, MinimizeAndCloseActOnTheProgramsWindow) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(runUntil([&] { return window.isVisible() && IsWindowVisible(handleOf(window)); }));
    Win32DesktopWindowUtils utils;

    await(utils.minimize());
    EXPECT_TRUE(runUntil([&] { return IsIconic(handleOf(window)) != 0 && window.isMinimized(); }));

    window.showNormal();
    ASSERT_TRUE(runUntil([&] { return IsIconic(handleOf(window)) == 0; }));
    await(utils.close());
    EXPECT_TRUE(window.isVisible()) << "posted, not done during the call";
    EXPECT_TRUE(runUntil([&] { return !window.isVisible(); }));
}
