/*
 * Test helpers that drive the Qt event loop: draining pending work, spinning until a condition
 * holds, and blocking on a coroutine task with a nested loop.
 */
#include "orvel_testing/event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace orvel::testing {

void drainEvents() {
    // Handling one batch of events can post more, so several rounds are run.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool runUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        if (timer.elapsed() > timeout.count()) {
            // The predicate gets one last check, so a result reached just at the deadline still
            // counts.
            return predicate();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace orvel::testing

namespace orvel::testing {

QCoro::Task<> detail::settleVoid(QCoro::Task<> task, QEventLoop* loop, bool* done, std::exception_ptr* error) {
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

void await(QCoro::Task<>&& task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    auto runner = detail::settleVoid(std::move(task), &loop, &done, &error);
    // The task may finish without ever suspending; quit has then already run before exec, and the
    // loop would never stop.
    if (!done) {
        loop.exec();
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

} // namespace orvel::testing
