#pragma once

#include <chrono>

struct _XDisplay;
union _XEvent;

namespace talvo_native_tools::linux_x11 {

// Asks the client owning the focused window for an answer it gives from its event loop, so that the answer
// means it has handled every event the server sent it before: key strokes typed before, and the keymap
// change made before. A client offering _NET_WM_PING (Qt, GTK) is pinged. Others (Tk, Xt) are asked to
// convert a selection nobody owns, which the selection conventions have every client refuse with an answer;
// until such a client has answered once it may be one that never does, so it is waited for only briefly.
class XClientPing {
public:
    // Finds the focused window and its client, and prepares to receive answers.
    explicit XClientPing(::_XDisplay* display);
    ~XClientPing();
    XClientPing(const XClientPing&) = delete;
    XClientPing& operator=(const XClientPing&) = delete;

    // Whether the focused client is known to answer: it offers the ping protocol or has answered a
    // conversion, and it has not let a round trip go unanswered since.
    bool answers() const { return method_ != Method::Nobody && answering_; }
    // Asks and waits for the answer: at most `bound` from a client known to answer (false, and answers()
    // false from then on, when it does not come), at most `probeBound` from one not known yet.
    bool roundTrip(std::chrono::milliseconds bound, std::chrono::milliseconds probeBound);
    // Takes the client as one known to answer (it did before).
    void trust() { answering_ = method_ != Method::Nobody; }
    // The focused window the questions go to (0 when none).
    unsigned long window() const { return client_; }

private:
    enum class Method { Nobody, Ping, Conversion };

    void ask();
    // Whether the event is an answer to the last question; an earlier question's late answer only shows
    // that the client answers.
    bool isAnswer(const ::_XEvent& event);

    ::_XDisplay* display_;
    Method method_ = Method::Nobody;
    unsigned long root_ = 0;
    unsigned long client_ = 0;
    unsigned long requestor_ = 0;
    unsigned long protocols_ = 0;
    unsigned long ping_ = 0;
    unsigned long selection_ = 0;
    long serial_ = 0;
    bool answering_ = true;
};

} // namespace talvo_native_tools::linux_x11
