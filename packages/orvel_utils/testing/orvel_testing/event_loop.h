#pragma once

#include <QCoroTask>
#include <QEventLoop>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace orvel::testing {

// Runs the event loop until nothing is pending (queued deliveries, zero timers).
void drainEvents();

// Runs the event loop until the predicate holds or the timeout passes; returns the predicate.
bool runUntil(const std::function<bool()>& predicate,
              std::chrono::milliseconds timeout = std::chrono::seconds(5));

namespace detail {
// QCoro::waitFor never returns when the task fails; this one rethrows the failure instead.
template <typename T>
QCoro::Task<> settle(QCoro::Task<T> task, QEventLoop* loop, bool* done, std::optional<T>* result,
                     std::exception_ptr* error) {
    try {
        result->emplace(co_await std::move(task));
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}
QCoro::Task<> settleVoid(QCoro::Task<> task, QEventLoop* loop, bool* done, std::exception_ptr* error);
} // namespace detail

// Waits for a task on a nested event loop and returns its result, rethrowing its failure.
template <typename T>
T await(QCoro::Task<T>&& task) {
    QEventLoop loop;
    bool done = false;
    std::optional<T> result;
    std::exception_ptr error;
    auto runner = detail::settle<T>(std::move(task), &loop, &done, &result, &error);
    if (!done) {
        loop.exec();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    return std::move(*result);
}
void await(QCoro::Task<>&& task);

} // namespace orvel::testing
