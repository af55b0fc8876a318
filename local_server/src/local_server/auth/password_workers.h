#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>

namespace local_server {

// Password hashing and verification (about 0.1 s of CPU each) on their own threads, so the thread
// that serves requests keeps answering while many sign-ins run.
class PasswordWorkers : public QObject {
public:
    explicit PasswordWorkers(int threads, int maxWaiting);
    ~PasswordWorkers() override;

    // Runs `work` on a worker, then `done` with its result on this object's thread. False, running
    // nothing, when `maxWaiting` jobs are already waiting.
    template <typename T> bool run(std::function<T()> work, std::function<void(T)> done) {
        if (waiting_.fetch_add(1) >= maxWaiting_) {
            waiting_.fetch_sub(1);
            return false;
        }
        threads_.start([this, work = std::move(work), done = std::move(done)]() mutable {
            T result = work();
            waiting_.fetch_sub(1);
            QMetaObject::invokeMethod(
                this, [done = std::move(done), result = std::move(result)] { done(result); },
                Qt::QueuedConnection);
        });
        return true;
    }

private:
    int maxWaiting_;
    std::atomic<int> waiting_{0};
    QThreadPool threads_;
};

} // namespace local_server
