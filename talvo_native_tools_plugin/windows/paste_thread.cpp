#include "paste_thread.h"

namespace talvo_native_tools::windows {

PasteThread::PasteThread()
    : wake(CreateEventW(nullptr, FALSE, FALSE, nullptr)), thread(&PasteThread::run, this) {}

PasteThread::~PasteThread() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        jobs.clear();
    }
    SetEvent(wake);
    thread.join();
    CloseHandle(wake);
}

void PasteThread::post(std::function<void(ClipboardPaster&)> job) {
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
    }
    SetEvent(wake);
}

void PasteThread::run() {
    // Created and destroyed here: a window belongs to the thread that created it.
    ClipboardPaster paster;
    for (;;) {
        MsgWaitForMultipleObjectsEx(1, &wake, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        for (;;) {
            std::function<void(ClipboardPaster&)> job;
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    return;
                if (jobs.empty())
                    break;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job(paster);
        }
    }
}

} // namespace talvo_native_tools::windows
