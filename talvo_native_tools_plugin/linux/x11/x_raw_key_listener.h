#pragma once

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>

struct _XDisplay;

namespace talvo_native_tools::linux_x11 {

struct RawKeyEvent {
    int virtualKey = 0; // Windows code; 0 when the key has none
    int evdevCode = 0;
    bool down = false;
};

// Watches every key of the X desktop through XInput2 raw events on a connection and thread of its own. It
// only observes: nothing is grabbed, every stroke still reaches the focused window. Raw events carry no
// auto-repeat and may repeat a release, so only changes of the held state are reported.
class XRawKeyListener {
public:
    using OnKey = std::function<void(const RawKeyEvent&)>;

    explicit XRawKeyListener(std::string displayName = {});
    ~XRawKeyListener();
    XRawKeyListener(const XRawKeyListener&) = delete;
    XRawKeyListener& operator=(const XRawKeyListener&) = delete;

    // onKey runs on the listener's thread. False (with one log line) when there is no X server, no
    // XInput 2.2 or the keycodes are not evdev codes.
    bool start(OnKey onKey);
    // Returns once the thread has ended; no onKey call runs after it.
    void stop();
    bool running() const { return thread.joinable(); }

private:
    void run(::_XDisplay* display, OnKey onKey);

    std::string displayName;
    std::thread thread;
    int wakeFd = -1;
};

} // namespace talvo_native_tools::linux_x11
