#include "x11/x_client_ping.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

namespace talvo_native_tools::linux_x11 {
namespace {

bool offersProtocol(Display* display, Window window, Atom protocol) {
    Atom* protocols = nullptr;
    int count = 0;
    if (!XGetWMProtocols(display, window, &protocols, &count))
        return false;
    bool found = false;
    for (int i = 0; i < count; ++i)
        found = found || protocols[i] == protocol;
    XFree(protocols);
    return found;
}

} // namespace

XClientPing::XClientPing(Display* display) : display_(display) {
    root_ = DefaultRootWindow(display);
    protocols_ = XInternAtom(display, "WM_PROTOCOLS", False);
    ping_ = XInternAtom(display, "_NET_WM_PING", False);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // The focus may sit on a child of the client's top-level window (or, with a window manager, the
    // top-level may sit in a frame): walk up to the window that names the protocol.
    for (Window window = focus; window != None && window != PointerRoot && window != root_;) {
        if (offersProtocol(display, window, ping_)) {
            client_ = window;
            break;
        }
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        window = parent;
    }
    // The client answers by sending the ping back to the root window, for the listeners to its structure
    // or its substructure (toolkits differ).
    if (client_ != 0)
        XSelectInput(display, root_, StructureNotifyMask | SubstructureNotifyMask);
}

XClientPing::~XClientPing() {
    if (client_ == 0)
        return;
    XSelectInput(display_, root_, NoEventMask);
    XSync(display_, True); // drops the root window's notifications gathered meanwhile
}

bool XClientPing::roundTrip(std::chrono::milliseconds bound) {
    if (!answers())
        return false;
    XEvent ping{};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = client_;
    ping.xclient.message_type = protocols_;
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = static_cast<long>(ping_);
    ping.xclient.data.l[1] = ++serial_;
    ping.xclient.data.l[2] = static_cast<long>(client_);
    XSendEvent(display_, client_, False, NoEventMask, &ping);
    XFlush(display_);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
            } else if (event.type == ClientMessage && event.xclient.message_type == protocols_ &&
                       static_cast<unsigned long>(event.xclient.data.l[0]) == ping_ &&
                       event.xclient.data.l[1] == serial_) {
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            answering_ = false;
            return false;
        }
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()) + 1);
    }
}

} // namespace talvo_native_tools::linux_x11
