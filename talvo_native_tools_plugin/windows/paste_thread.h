#pragma once

#include "win_auto_paste.h"
#include "win_headers.h"

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace talvo_native_tools::windows {

// The thread that pastes: it owns the clipboard paster, whose message-only window owns the clipboard while
// a paste waits for its target, and runs a message loop of its own. The platform thread is never the one
// that waits, so the application's own windows, served there, can fetch the text like any other target.
// Jobs run one after another in the order posted; destruction waits for the running job and drops the rest.
class PasteThread {
public:
    PasteThread();
    ~PasteThread();
    PasteThread(const PasteThread&) = delete;
    PasteThread& operator=(const PasteThread&) = delete;

    void post(std::function<void(ClipboardPaster&)> job);

private:
    void run();

    std::mutex mutex;
    std::deque<std::function<void(ClipboardPaster&)>> jobs;
    bool stopping = false;
    HANDLE wake = nullptr;
    std::thread thread;
};

} // namespace talvo_native_tools::windows
