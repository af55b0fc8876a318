#include "x11/x_client_ping.h"

#include <X11/Xatom.h>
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
    if (focus == None || focus == PointerRoot || focus == root_)
        return;
    // The focus may sit on a child of the client's top-level window (or, with a window manager, the
    // top-level may sit in a frame): walk up to the window that names the protocol.
    for (Window window = focus; window != None && window != root_;) {
        if (offersProtocol(display, window, ping_)) {
            client_ = window;
            method_ = Method::Ping;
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
    if (method_ == Method::Ping) {
        // The client answers by sending the ping back to the root window, for the listeners to its
        // structure or its substructure (toolkits differ).
        XSelectInput(display, root_, StructureNotifyMask | SubstructureNotifyMask);
        return;
    }
    // A conversion request names the focused window as the selection's owner (events sent to a window
    // reach the client that made it) and a window of ours, which gets the refusal, as the requestor.
    client_ = focus;
    method_ = Method::Conversion;
    answering_ = false;
    selection_ = XInternAtom(display, "_TALVO_TYPING_CAUGHT_UP", False);
    requestor_ = XCreateWindow(display, root_, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
}

XClientPing::~XClientPing() {
    if (method_ == Method::Ping)
        XSelectInput(display_, root_, NoEventMask);
    if (requestor_ != 0)
        XDestroyWindow(display_, requestor_);
    if (method_ != Method::Nobody)
        XSync(display_, True); // drops the answers and notifications gathered meanwhile
}

void XClientPing::ask() {
    XEvent question{};
    if (method_ == Method::Ping) {
        question.xclient.type = ClientMessage;
        question.xclient.window = client_;
        question.xclient.message_type = protocols_;
        question.xclient.format = 32;
        question.xclient.data.l[0] = static_cast<long>(ping_);
        question.xclient.data.l[1] = ++serial_;
        question.xclient.data.l[2] = static_cast<long>(client_);
    } else {
        question.xselectionrequest.type = SelectionRequest;
        question.xselectionrequest.owner = client_;
        question.xselectionrequest.requestor = requestor_;
        question.xselectionrequest.selection = selection_;
        question.xselectionrequest.target = XA_STRING;
        question.xselectionrequest.property = selection_;
        // The answer repeats the request's time: it tells the answers to the questions apart.
        question.xselectionrequest.time = static_cast<Time>(++serial_);
    }
    XSendEvent(display_, client_, False, NoEventMask, &question);
    XFlush(display_);
}

bool XClientPing::isAnswer(const XEvent& event) {
    long serial = 0;
    if (method_ == Method::Ping && event.type == ClientMessage && event.xclient.message_type == protocols_ &&
        static_cast<unsigned long>(event.xclient.data.l[0]) == ping_) {
        serial = event.xclient.data.l[1];
    } else if (method_ == Method::Conversion && event.type == SelectionNotify &&
               event.xselection.requestor == requestor_ && event.xselection.selection == selection_) {
        serial = static_cast<long>(event.xselection.time);
    } else {
        return false;
    }
    if (serial > 0 && serial <= serial_)
        answering_ = true;
    return serial == serial_;
}

bool XClientPing::roundTrip(std::chrono::milliseconds bound, std::chrono::milliseconds probeBound) {
    if (method_ == Method::Nobody)
        return false;
    ask();
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MappingNotify)
                XRefreshKeyboardMapping(&event.xmapping);
            else if (isAnswer(event))
                return true;
        }
        // A late answer to an earlier question, seen meanwhile, earns the longer wait.
        const auto deadline = start + (answering_ ? bound : probeBound);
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
