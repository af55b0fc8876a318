/*
 * Wraps an awaited operation so that success shows a success toast and any exception shows an
 * error toast, with the text from errorText as its subtitle, instead of propagating. The template
 * form yields the result in an optional that is empty on failure; the form without a result yields
 * a bool.
 */
#pragma once

#include <QCoreApplication>

#include "orvel_components/base/toasts/toast_builder.h"

#include "orvel_utils/utils/error_text.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace orvel {

// Runs a settings change and reports it with a toast; a failure is shown, never passed on.
class ToastRunner {
public:
    static QString successText() {
        return QCoreApplication::translate("ToastRunner", "Einstellungen erfolgreich aktualisiert");
    }
    static QString failureText() {
        return QCoreApplication::translate("ToastRunner", "Fehler beim Aktualisieren der Einstellungen");
    }

    template <typename T>
    static QCoro::Task<std::optional<T>> runFutureWithToast(QCoro::Task<T> future,
                                                            std::chrono::milliseconds autoClose = kDefaultToastDuration) {
        std::exception_ptr failure;
        try {
            // If the task throws, control jumps to the handler, so the success toast appears only
            // after a result exists.
            T result = co_await std::move(future);
            showSuccess(autoClose);
            co_return std::optional<T>(std::move(result));
        } catch (...) {
            failure = std::current_exception();
        }
        showFailure(failure, autoClose);
        co_return std::nullopt;
    }

    // The form for operations without a result: true when it succeeded.
    static QCoro::Task<bool> runFutureWithToast(QCoro::Task<> future,
                                                std::chrono::milliseconds autoClose = kDefaultToastDuration);

    template <typename Function>
    static auto runFunctionWithToast(Function function, std::chrono::milliseconds autoClose = kDefaultToastDuration) {
        // The return type follows what function() returns: a Task<T> gives Task<std::optional<T>>,
        // and a Task<> gives Task<bool>.
        return runFutureWithToast(function(), autoClose);
    }

private:
    static void showSuccess(std::chrono::milliseconds autoClose);
    static void showFailure(std::exception_ptr failure, std::chrono::milliseconds autoClose);
};

} // namespace orvel
