#pragma once

// The Windows window functions behind DesktopWindowUtils, as plain Win32 calls on the calling thread's
// active window. Free of Qt so that it builds and runs on its own (mingw-w64, Wine).

#include <functional>
#include <string>

namespace talvo::win32 {

using LogSink = std::function<void(const std::string&)>;

void initialize(const LogSink& log);
void resize(double height, double width, const LogSink& log);
void setWindowFloating(bool floating, const LogSink& log);
void setBrightness(bool dark, const LogSink& log);
void enableWindowDrag(const LogSink& log);
void minimize(const LogSink& log);
void close(const LogSink& log);

// The device-pixel ratio of a window handle (nullptr gives 1.0).
double devicePixelRatio(void* window, const LogSink& log);

} // namespace talvo::win32
