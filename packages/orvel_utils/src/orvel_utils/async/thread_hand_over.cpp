/*
 * Posts functions to this object's thread as custom events and runs each one when its event is
 * delivered. The atomic counter adds a release on post and an acquire on delivery to order the two
 * threads.
 */
#include "orvel_utils/async/thread_hand_over.h"

#include <QCoreApplication>
#include <QPointer>

namespace orvel {
namespace {

// Registered once at static start-up, so the type cannot clash with other custom events.
const QEvent::Type kHandOverEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class HandOverEvent : public QEvent {
public:
    explicit HandOverEvent(std::function<void()> task) : QEvent(kHandOverEvent), task(std::move(task)) {}
    std::function<void()> task;
};

} // namespace

// The QPointer becomes null when the application object deletes the instance, so the next call
// makes a new one.
ThreadHandOver* ThreadHandOver::ofApplication() {
    // Made again if a test program made a new application object.
    static QPointer<ThreadHandOver> instance;
    if (!instance) {
        instance = new ThreadHandOver(QCoreApplication::instance());
    }
    return instance.data();
}

void ThreadHandOver::post(std::function<void()> task) {
    auto* event = new HandOverEvent(std::move(task));
    posted_.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(this, event);
}

bool ThreadHandOver::event(QEvent* event) {
    if (event->type() != kHandOverEvent) {
        return QObject::event(event);
    }
    posted_.load(std::memory_order_acquire);
    // The task is moved out and run here; Qt deletes the posted event on this thread after
    // delivery.
    auto task = std::move(static_cast<HandOverEvent*>(event)->task);
    task();
    return true;
}

} // namespace orvel
