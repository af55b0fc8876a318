#include "x11/x_display.h"

#include "log_line.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>

namespace talvo_native_tools::linux_x11 {

void DisplayCloser::operator()(Display* display) const {
    if (display) XCloseDisplay(display);
}

DisplayPtr openDisplay(const std::string& displayName, const char* purpose) {
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display) {
        logLine(std::string("talvo_native_tools: cannot open the X display for ") + purpose +
                " (Wayland sessions and consoles are not supported)");
    }
    return DisplayPtr(display);
}

bool keycodesAreEvdev(Display* display) {
    XkbDescPtr keyboard = XkbAllocKeyboard();
    if (!keyboard) return false;
    bool evdev = false;
    if (XkbGetNames(display, XkbKeycodesNameMask, keyboard) == Success && keyboard->names &&
        keyboard->names->keycodes != None) {
        char* name = XGetAtomName(display, keyboard->names->keycodes);
        if (name) {
            evdev = std::string(name).find("evdev") != std::string::npos;
            XFree(name);
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    return evdev;
}

} // namespace talvo_native_tools::linux_x11
