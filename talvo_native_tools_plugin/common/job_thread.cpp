/*
 * A single worker thread takes jobs from a mutex-guarded queue and runs them in posting order. The
 * destructor sets stopping, empties the queue and joins the thread.
 */
#include "job_thread.h"

namespace talvo_native_tools {

JobThread::JobThread() : thread(&JobThread::run, this) {}

JobThread::~JobThread() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        jobs.clear();
    }
    wake.notify_all();
    thread.join();
}

void JobThread::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

void JobThread::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping)
                return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // The job runs unlocked, so it may post further jobs without deadlock.
        job();
    }
}

} // namespace talvo_native_tools
