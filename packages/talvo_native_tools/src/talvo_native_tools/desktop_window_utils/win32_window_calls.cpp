/*
 * Performs the Windows window operations on a raw window handle. Each operation first runs
 * windowOrLog, which rejects a null or dead handle with two log lines. Style changes are written
 * with SetWindowLongPtrW and then applied through SetWindowPos with the flag sets defined above.
 * devicePixelRatio gathers DPI readings (GetDpiForWindow when the system has it, else the device
 * context's LOGPIXELSX) and leaves the choice of ratio and of the fallback to
 * window_ratio::devicePixelRatio. resize turns logical lengths into pixels with that ratio.
 */
#include "talvo_native_tools/desktop_window_utils/win32_window_calls.h"

#include "talvo_native_tools/desktop_window_utils/device_pixel_ratio.h"

#include <windows.h>
#include <dwmapi.h>

#include <cstdio>

#ifndef DWMWA_USE_IMMERSIVE_DARK_MODE
// Defined only when the SDK headers lack the attribute.
#define DWMWA_USE_IMMERSIVE_DARK_MODE 20
#endif

namespace talvo::win32 {
namespace {
constexpr LONG_PTR kCaptionBits = 0xC00000;       // WS_CAPTION
constexpr LONG_PTR kTopmostBit = 0x8;             // WS_EX_TOPMOST
constexpr UINT kInitializeFlags = 0x227;          // NOSIZE | NOMOVE | NOZORDER | FRAMECHANGED | NOOWNERZORDER
constexpr UINT kResizeFlags = 0x6;                // NOMOVE | NOZORDER
constexpr UINT kFloatingFlags = 0x3;              // NOSIZE | NOMOVE
constexpr UINT kBrightnessFlags = 0x17;           // NOSIZE | NOMOVE | NOZORDER | NOACTIVATE

// The window to act on, or nullptr after logging why there is none.
HWND windowOrLog(void* handle, const char* noWindowLine, const LogSink& log) {
    auto window = static_cast<HWND>(handle);
    // IsWindow also rejects a handle whose window was destroyed after it was looked up.
    if (window == nullptr || !IsWindow(window)) {
        log("No active window found.");
        log(noWindowLine);
        return nullptr;
    }
    return window;
}

unsigned dpiForWindow(HWND window) {
    // Not present before Windows 10 1607: looked up at run time.
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // This only finds an already loaded user32 and does not load it. Zero means "unknown DPI" to
    // the caller.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) {
        return 0;
    }
    auto function = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
    // Zero is returned on systems without GetDpiForWindow, which makes the device-context reading
    // run instead.
    return function ? function(window) : 0;
}
} // namespace

double devicePixelRatio(void* handle, const LogSink& log) {
    auto window = static_cast<HWND>(handle);
    window_ratio::DpiSources sources;
    sources.hasWindow = window != nullptr;
    if (window != nullptr) {
        sources.dpiForWindow = dpiForWindow(window);
        // The device context is read only when GetDpiForWindow gave nothing. ReleaseDC pairs with
        // the GetDC just above.
        if (sources.dpiForWindow == 0) {
            if (HDC dc = GetDC(window)) {
                sources.hasDeviceContext = true;
                sources.deviceContextDpi = GetDeviceCaps(dc, LOGPIXELSX);
                ReleaseDC(window, dc);
            }
        }
    }
    const window_ratio::Ratio ratio = window_ratio::devicePixelRatio(sources);
    // Whether the fallback was used is decided by window_ratio, and this code only reports it.
    if (ratio.usedFallback) {
        log("Failed to get DPI, defaulting to 1.2");
    }
    return ratio.value;
}

void initialize(void* handle, const LogSink& log) {
    HWND window = windowOrLog(handle, "No active window found to initialize.", log);
    if (window == nullptr) {
        return;
    }
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    // Only the caption bits are cleared, and every other style bit is kept.
    SetWindowLongPtrW(window, GWL_STYLE, style & ~kCaptionBits);
    // The stored style takes effect only once SetWindowPos is called with the frame-changed flag.
    // The zero position and size are ignored because of the no-size and no-move flags.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, kInitializeFlags);
}

void resize(void* handle, double height, double width, const LogSink& log) {
    HWND window = windowOrLog(handle, "No active window found to resize.", log);
    if (window == nullptr) {
        return;
    }
    const double ratio = devicePixelRatio(window, log);
    // SetWindowPos takes width then height, the reverse of this function's parameters.
    if (!SetWindowPos(window, nullptr, 0, 0, window_ratio::toPixels(width, ratio), window_ratio::toPixels(height, ratio),
                      kResizeFlags)) {
        // Only the resize reports a GetLastError code. The other SetWindowPos results are not
        // checked.
        log("Failed to resize window: " + std::to_string(GetLastError()));
    }
}

void setWindowFloating(void* handle, bool floating, const LogSink& log) {
    HWND window = windowOrLog(handle, "No active window found to set floating state.", log);
    if (window == nullptr) {
        return;
    }
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    // The style bit records the topmost state, and the SetWindowPos call below is what moves the
    // window into or out of the topmost band.
    SetWindowLongPtrW(window, GWL_EXSTYLE, floating ? (exStyle | kTopmostBit) : (exStyle & ~kTopmostBit));
    SetWindowPos(window, floating ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, kFloatingFlags);
}

void setBrightness(void* handle, bool dark, const LogSink& log) {
    HWND window = windowOrLog(handle, "No active window found to set brightness.", log);
    if (window == nullptr) {
        return;
    }
    const int value = dark ? 1 : 0;
    const HRESULT result = DwmSetWindowAttribute(window, DWMWA_USE_IMMERSIVE_DARK_MODE, &value, sizeof(value));
    if (result != 0) {
        char hex[16];
        // A failing HRESULT is printed as bare hex digits after "0x". A 32-bit value needs at most
        // 8 digits, which fits the 16-byte buffer.
        std::snprintf(hex, sizeof(hex), "%lx", static_cast<unsigned long>(result));
        log(std::string("DwmSetWindowAttribute(DARK_MODE) failed: HRESULT=0x") + hex);
    }
    // This runs whether or not the attribute call succeeded.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, kBrightnessFlags);
}

void enableWindowDrag(void* handle, const LogSink& log) {
    HWND window = windowOrLog(handle, "No active window found to drag.", log);
    if (window == nullptr) {
        return;
    }
    // The mouse capture is released first, then a left-button press on the caption is faked, so
    // Windows starts its own title-bar move.
    ReleaseCapture();
    SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void minimize(void* handle, const LogSink& log) {
    HWND window = windowOrLog(handle, "No active window found to minimize.", log);
    if (window == nullptr) {
        return;
    }
    ShowWindow(window, SW_MINIMIZE);
}

void close(void* handle, const LogSink& log) {
    HWND window = windowOrLog(handle, "No active window found to close.", log);
    if (window == nullptr) {
        return;
    }
    // The close is posted, so this returns before the window handles it.
    PostMessageW(window, WM_CLOSE, 0, 0);
}

} // namespace talvo::win32
