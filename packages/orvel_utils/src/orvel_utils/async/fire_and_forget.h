#pragma once

#include <QCoroTask>

#include <exception>
#include <functional>

namespace orvel {

using UncaughtErrorHandler = std::function<void(std::exception_ptr)>;

// The one place that failures nobody awaited end up in. The default handler logs the error text.
void setUncaughtErrorHandler(UncaughtErrorHandler handler);
void reportUncaughtError(std::exception_ptr error);

// Starts (or keeps running) an operation that nobody awaits; its failure goes to the uncaught-error
// handler instead of vanishing.
void fireAndForget(QCoro::Task<> task);

template <typename T>
void fireAndForget(QCoro::Task<T> task) {
    fireAndForget([](QCoro::Task<T> inner) -> QCoro::Task<> { co_await std::move(inner); }(std::move(task)));
}

} // namespace orvel
