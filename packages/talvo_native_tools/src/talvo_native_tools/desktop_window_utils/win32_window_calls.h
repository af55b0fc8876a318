#pragma once

// The Windows window functions behind DesktopWindowUtils, as plain Win32 calls on a window handle (an
// HWND) the caller found and waited for. A null handle only logs "No active window found." and the
// operation's own line. Free of Qt so that it builds and runs on its own (mingw-w64, Wine).

#include <functional>
#include <string>

namespace talvo::win32 {

using LogSink = std::function<void(const std::string&)>;

void initialize(void* window, const LogSink& log);
void resize(void* window, double height, double width, const LogSink& log);
// The caller logs "Set Floating: true|false" before it looks for the window.
void setWindowFloating(void* window, bool floating, const LogSink& log);
void setBrightness(void* window, bool dark, const LogSink& log);
void enableWindowDrag(void* window, const LogSink& log);
void minimize(void* window, const LogSink& log);
void close(void* window, const LogSink& log);

// The device-pixel ratio of a window handle (nullptr gives 1.0).
double devicePixelRatio(void* window, const LogSink& log);

} // namespace talvo::win32
