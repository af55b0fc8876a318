/*
 * Implements the form without a result and the two toast helpers it shares with the template form
 * in the header.
 */
#include "orvel_components/base/toasts/toast_runner.h"

namespace orvel {

QCoro::Task<bool> ToastRunner::runFutureWithToast(QCoro::Task<> future, std::chrono::milliseconds autoClose) {
    std::exception_ptr failure;
    try {
        co_await std::move(future);
        showSuccess(autoClose);
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    // Any exception from the awaited task ends here as a false result and an error toast; none
    // reaches the caller.
    showFailure(failure, autoClose);
    co_return false;
}

void ToastRunner::showSuccess(std::chrono::milliseconds autoClose) {
    ToastBuilder::showAutoCloseToast(successText(), {autoClose, std::nullopt, ToastType::success});
}

void ToastRunner::showFailure(std::exception_ptr failure, std::chrono::milliseconds autoClose) {
    ToastBuilder::showAutoCloseToast(failureText(), {autoClose, errorText(failure), ToastType::error});
}

} // namespace orvel
