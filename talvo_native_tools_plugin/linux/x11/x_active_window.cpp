/*
 * Finds the top-level X window that holds the focus and returns its id as 64 bits. query() opens
 * the display connection on first use and keeps it. It first reads _NET_ACTIVE_WINDOW from the
 * root window. Only when that yields no window does it climb from the input focus to the root's
 * direct child.
 */
#include "x11/x_active_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace talvo_native_tools::linux_x11 {
namespace {

Window netActiveWindow(Display* display, Window root) {
    // With only_if_exists set, a server on which no client ever interned the name answers None,
    // and no atom is created.
    const Atom property = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
    if (property == None) {
        return None;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window active = None;
    if (XGetWindowProperty(display, root, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1) {
        // Xlib returns format-32 property data as an array of longs, so the single window id is
        // read as an unsigned long.
        active = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) {
        XFree(data);
    }
    return active;
}

// The child of the root that holds `window`.
Window topLevelOf(Display* display, Window root, Window window) {
    while (window != None && window != root) {
        Window parentRoot = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &parentRoot, &parent, &children, &count)) {
            return None;
        }
        if (children) {
            XFree(children);
        }
        // A window whose parent is the root is the top-level one. Starting at the root itself
        // yields None.
        if (parent == root) {
            return window;
        }
        window = parent;
    }
    return None;
}

} // namespace

std::int64_t XActiveWindow::query() {
    if (!display_) {
        display_ = openDisplay(displayName_, "the focused window");
        // display_ stays empty on failure, so the next query tries to connect again.
        if (!display_) {
            return 0;
        }
    }
    Display* display = display_.get();
    const Window root = DefaultRootWindow(display);
    Window active = netActiveWindow(display, root);
    if (active == None) {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        // PointerRoot and None name no window of their own.
        active = focus == PointerRoot ? None : topLevelOf(display, root, focus);
    }
    return static_cast<std::int64_t>(active);
}

} // namespace talvo_native_tools::linux_x11
