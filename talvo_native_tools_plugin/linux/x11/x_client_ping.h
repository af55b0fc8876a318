#pragma once

#include <chrono>

struct _XDisplay;

namespace talvo_native_tools::linux_x11 {

// Asks the client owning the focused window to answer a _NET_WM_PING. The client answers in its event
// loop, so the answer means it has handled every event the server sent it before the ping: key strokes
// typed before, and the keymap change made before. Toolkits without the protocol (Tk, Xt) never answer.
class XClientPing {
public:
    // Finds the focused top-level window and starts listening for answers on the root window.
    explicit XClientPing(::_XDisplay* display);
    ~XClientPing();
    XClientPing(const XClientPing&) = delete;
    XClientPing& operator=(const XClientPing&) = delete;

    // Whether the focused client offers the protocol and has not yet let a ping go unanswered.
    bool answers() const { return client_ != 0 && answering_; }
    // Pings and waits for the answer; false (and answers() false from then on) after `bound`.
    bool roundTrip(std::chrono::milliseconds bound);

private:
    ::_XDisplay* display_;
    unsigned long root_ = 0;
    unsigned long client_ = 0;
    unsigned long protocols_ = 0;
    unsigned long ping_ = 0;
    long serial_ = 0;
    bool answering_ = true;
};

} // namespace talvo_native_tools::linux_x11
