#pragma once

#include <QEvent>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>

namespace orvel {

// Runs functions handed over from any thread on the thread this object lives in (the UI loop), in the
// order they were posted.
//
// Qt's own queue already orders the poster's writes before the receiver's reads, but its lock lives in
// the uninstrumented Qt library, where ThreadSanitizer cannot see it; and a queued functor slot is freed
// by whichever thread drops its last reference, often the poster after the receiver ran it. Here the
// task travels in an event the receiving thread deletes, and an acquire/release pair of our own states
// the ordering, so the sanitizer checks the hand-over instead of being told to look away.
class ThreadHandOver : public QObject {
public:
    explicit ThreadHandOver(QObject* parent = nullptr) : QObject(parent) {}

    // The one owned by the application object, for owners that may end inside a task they were handed
    // (a QObject must not be deleted from its own event handler). Call it on the UI thread.
    static ThreadHandOver* ofApplication();

    // Any thread. The object must outlive the delivery.
    void post(std::function<void()> task);

protected:
    bool event(QEvent* event) override;

private:
    std::atomic<std::uint64_t> posted_{0};
};

} // namespace orvel
