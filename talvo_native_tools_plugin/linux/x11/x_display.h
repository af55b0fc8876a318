#pragma once

#include <memory>
#include <string>

struct _XDisplay;

namespace talvo_native_tools::linux_x11 {

struct DisplayCloser {
    void operator()(::_XDisplay* display) const;
};
using DisplayPtr = std::unique_ptr<::_XDisplay, DisplayCloser>;

// Opens a connection of our own (never the toolkit's): every piece of the back end that talks to X does so
// from exactly one thread, so no connection is shared between threads. An empty name means $DISPLAY.
// Logs one line and answers null when no X server can be reached.
DisplayPtr openDisplay(const std::string& displayName, const char* purpose);

// X keycodes are evdev codes + 8 only when the server's keycodes come from the evdev rules (Xorg, Xvfb).
bool keycodesAreEvdev(::_XDisplay* display);

} // namespace talvo_native_tools::linux_x11
