#include "x11/x_display.h"

#include "log_line.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>

#include <mutex>
#include <set>

namespace talvo_native_tools::linux_x11 {
namespace {

// Xlib's default handlers end the process on any protocol error (a paste requestor that destroyed its
// window before we answered is enough) and when the server goes away. The handler for protocol errors is
// process-wide, so errors on our own connections are logged and ignored and all others go on to the
// handler that was there before.
std::mutex ownDisplaysMutex;
std::set<Display*> ownDisplays;
XErrorHandler previousErrorHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
    {
        std::lock_guard lock(ownDisplaysMutex);
        if (ownDisplays.count(display) == 0) return previousErrorHandler ? previousErrorHandler(display, error) : 0;
    }
    char text[160] = {};
    XGetErrorText(display, error->error_code, text, sizeof(text));
    logLine(std::string("talvo_native_tools: X error ignored: ") + text);
    return 0;
}

void onConnectionLost(Display*, void*) {
    logLine("talvo_native_tools: the X connection was lost");
}

void adopt(Display* display) {
    std::lock_guard lock(ownDisplaysMutex);
    if (ownDisplays.empty()) {
        XErrorHandler previous = XSetErrorHandler(&onXError);
        if (previous != &onXError) previousErrorHandler = previous;
    }
    ownDisplays.insert(display);
    XSetIOErrorExitHandler(display, &onConnectionLost, nullptr);
}

void release(Display* display) {
    std::lock_guard lock(ownDisplaysMutex);
    ownDisplays.erase(display);
}

} // namespace

void DisplayCloser::operator()(Display* display) const {
    if (!display) return;
    XCloseDisplay(display);
    release(display);
}

DisplayPtr openDisplay(const std::string& displayName, const char* purpose) {
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display) {
        logLine(std::string("talvo_native_tools: cannot open the X display for ") + purpose +
                " (Wayland sessions and consoles are not supported)");
        return nullptr;
    }
    adopt(display);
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
