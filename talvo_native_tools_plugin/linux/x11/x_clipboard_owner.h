#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct _XDisplay;
union _XEvent;

namespace talvo_native_tools::linux_x11 {

// Holds the X CLIPBOARD selection on a connection and thread of its own. X has no clipboard storage: the
// owner must answer every paste request itself, so the thread keeps serving the text it holds (also the
// user's text put back after a paste) until another program takes the selection or this object dies.
class XClipboardOwner {
public:
    explicit XClipboardOwner(std::string displayName = {});
    ~XClipboardOwner();
    XClipboardOwner(const XClipboardOwner&) = delete;
    XClipboardOwner& operator=(const XClipboardOwner&) = delete;

    // Opens the connection and starts the thread once; false (one log line) without an X server.
    bool start();

    // The clipboard's current text (ours or another program's); none when it holds no text or its owner
    // does not answer within `timeout`.
    std::optional<std::string> currentText(std::chrono::milliseconds timeout);

    // Takes the selection with this text and notes which client has the keyboard focus now.
    bool own(const std::string& text);
    // Gives the selection up: the clipboard is empty afterwards.
    void release();

    // Waits until the client of the focused window (not, say, a clipboard manager) has fetched the text
    // since own(). Any requestor counts when no window has the focus.
    bool waitForFocusedFetch(std::chrono::milliseconds timeout);

private:
    struct State;
    void run();
    void runOnThread(std::function<void()> task);
    void handleEvent(::_XEvent& event);
    std::optional<std::string> fetchOnThread(std::chrono::milliseconds timeout);
    void ownOnThread(const std::string& text);

    std::string displayName;
    ::_XDisplay* display = nullptr;
    unsigned long window = 0;
    unsigned long clientMask = 0;
    int wakeFd = -1;
    std::thread thread;
    bool stopping = false;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> tasks;
    bool owning = false;
    std::string text;
    unsigned long focusClient = 0; // 0: any requestor counts
    bool fetchedByFocus = false;
};

} // namespace talvo_native_tools::linux_x11
