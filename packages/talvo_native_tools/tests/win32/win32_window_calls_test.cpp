// Drives the Win32 window calls against a real top-level window (under Wine on the test display).
// Plain C++: prints one line per check and exits non-zero when any fails.
#include "talvo_native_tools/desktop_window_utils/device_pixel_ratio.h"
#include "talvo_native_tools/desktop_window_utils/win32_window_calls.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
// Counts failed checks and decides the exit code.
int failures = 0;
// Collects every line the window calls pass to log. It is cleared before each call whose lines are
// compared.
std::vector<std::string> logged;
// Set by windowProc, so the test can tell whether WM_CLOSE arrived yet.
bool closeReceived = false;

// Passed as the logging callback to every talvo::win32 call.
void log(const std::string& line) { logged.push_back(line); }

// Prints and flushes at once, so the lines already written survive a crash in a later call.
void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    std::fflush(stdout);
    if (!ok) {
        ++failures;
    }
}

// Finds an exact match anywhere in the log, for checks where other lines may come before or after.
bool loggedLine(const std::string& line) {
    for (const auto& entry : logged) {
        if (entry == line) {
            return true;
        }
    }
    return false;
}

// Swallows WM_CLOSE, so the window survives close and minimize can still be checked afterwards.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        closeReceived = true;
        return 0; // the test decides when the window goes
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Drains the queue 20 times with 10 ms sleeps, about 200 ms, so posted messages and style changes
// land before the next check.
void pump() {
    MSG message;
    for (int i = 0; i < 20; ++i) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

// Gives the outer size, frame included. The zeroed RECT gives 0x0 if GetWindowRect fails.
SIZE windowSize(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}
} // namespace

int main() {
    // Without a window (none found, or one already gone) every operation only logs its lines.
    HWND gone = CreateWindowExW(0, L"STATIC", L"gone", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The handle is kept after destruction, so it stands for a stale window.
    DestroyWindow(gone);
    // A null handle and a stale handle must both produce the same lines.
    for (HWND missing : {HWND{nullptr}, gone}) {
        const std::string which = missing ? "destroyed window" : "no window";
        // Cleared before each call, so the vector comparison sees only that call's lines.
        logged.clear();
        talvo::win32::resize(missing, 120, 320, log);
        check(logged ==
                  std::vector<std::string>{"No active window found.", "No active window found to resize."},
              which + ": resize logs its lines");
        logged.clear();
        talvo::win32::setWindowFloating(missing, true, log);
        check(logged == std::vector<std::string>{"No active window found.",
                                                 "No active window found to set floating state."},
              which + ": floating logs its lines");
        logged.clear();
        talvo::win32::close(missing, log);
        check(loggedLine("No active window found to close."), which + ": close logs its line");
    }
    // With no window, the ratio falls back to exactly 1.0.
    check(talvo::win32::devicePixelRatio(nullptr, log) == 1.0, "no window: ratio 1.0");

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TalvoWindowCallsTest";
    RegisterClassW(&windowClass);
    // WS_OVERLAPPEDWINDOW includes both the caption and the thick frame, which lets the checks
    // after initialize tell the two apart.
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Talvo", WS_OVERLAPPEDWINDOW, 50, 50, 500, 400,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    check(window != nullptr, "top-level window created");
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetActiveWindow(window);
    pump();
    // The calls act on the handle they are given, whether or not it is the active window.
    HWND other = CreateWindowExW(0, windowClass.lpszClassName, L"Other", WS_OVERLAPPEDWINDOW, 80, 80, 300,
                                 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    // The second window takes the foreground, so the calls below act on a window that is no longer
    // active. The final check confirms this window is untouched.
    ShowWindow(other, SW_SHOW);
    SetForegroundWindow(other);
    pump();

    talvo::win32::initialize(window, log);
    pump();
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    // The caption bits must all be gone.
    check((style & 0xC00000) == 0, "initialize clears the caption bits");
    check((style & WS_THICKFRAME) != 0, "initialize keeps the other style bits");

    talvo::win32::setWindowFloating(window, true, log);
    check((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, "floating sets WS_EX_TOPMOST");
    talvo::win32::setWindowFloating(window, false, log);
    check((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0, "not floating clears WS_EX_TOPMOST");

    // Cleared so that the DPI-fallback check sees only the lines from the ratio and resize calls.
    logged.clear();
    const double ratio = talvo::win32::devicePixelRatio(window, log);
    std::printf("ratio %.4f\n", ratio);
    // The arguments are height then width: the width is compared with toPixels(320) and the height
    // with toPixels(120).
    talvo::win32::resize(window, 120, 320, log);
    pump();
    const SIZE size = windowSize(window);
    std::printf("size %ldx%ld\n", static_cast<long>(size.cx), static_cast<long>(size.cy));
    // The expected size is built from the same ratio, so this check holds at any DPI.
    check(size.cx == talvo::window_ratio::toPixels(320, ratio) && size.cy == talvo::window_ratio::toPixels(120, ratio),
          "resize sets the ratio-scaled size");
    HDC dc = GetDC(window);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(window, dc);
    // Exact numbers are pinned only when the display reports 96 DPI; other displays rely on the
    // ratio check alone.
    if (dpi == 96) {
        check(size.cx == 279 && size.cy == 104, "96 DPI gives 279 x 104 for 320 x 120");
    }
    check(!loggedLine("Failed to get DPI, defaulting to 1.2"), "DPI found");

    logged.clear();
    talvo::win32::setBrightness(window, true, log);
    // rfind(prefix, 0) == 0 tests whether the first line starts with the prefix. The check passes
    // whether or not the dark-mode attribute call succeeds.
    check(logged.empty() || logged.front().rfind("DwmSetWindowAttribute(DARK_MODE) failed: HRESULT=0x", 0) == 0,
          "brightness: nothing or the HRESULT line is logged");

    talvo::win32::close(window, log);
    // This is checked before any pump, so it proves the message was queued rather than delivered
    // during the call.
    check(!closeReceived, "close is posted, not sent");
    pump();
    check(closeReceived, "close delivers WM_CLOSE");

    // The window still exists here, because windowProc ignored WM_CLOSE.
    talvo::win32::minimize(window, log);
    pump();
    check(IsIconic(window) != 0, "minimize iconifies the window");

    // The second window must still have its caption and must not be minimized.
    check((GetWindowLongPtrW(other, GWL_STYLE) & 0xC00000) != 0 && IsIconic(other) == 0,
          "the other window is left alone");
    DestroyWindow(other);
    DestroyWindow(window);
    std::printf("%d failure(s)\n", failures);
    std::fflush(stdout);
    // Exits 0 only when every check passed.
    return failures == 0 ? 0 : 1;
}
