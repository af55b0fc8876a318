/*
 * Runs tasks that nobody awaits and sends their failures to one replaceable handler. fireAndForget
 * passes the task to a coroutine that starts at once, frees its own frame at the end and catches
 * what the task throws. reportUncaughtError calls the installed handler, and logs the error when
 * no handler is set or the handler throws.
 */
#include "orvel_utils/async/fire_and_forget.h"

#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"

#include <coroutine>

namespace orvel {
namespace {

// A function-local static is made on first use, so handlers can be set and used during static
// start-up.
UncaughtErrorHandler& handlerSlot() {
    static UncaughtErrorHandler handler;
    return handler;
}

// A coroutine that starts at once and frees itself when it ends.
struct Detached {
    struct promise_type {
        Detached get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        // Not suspending at the end destroys the frame as soon as the body finishes, since nothing
        // holds a handle to it.
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { reportUncaughtError(std::current_exception()); }
    };
};

Detached runDetached(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
}

} // namespace

void setUncaughtErrorHandler(UncaughtErrorHandler handler) { handlerSlot() = std::move(handler); }

void reportUncaughtError(std::exception_ptr error) {
    // An empty std::function counts as no handler and goes straight to logging.
    if (auto& handler = handlerSlot()) {
        try {
            handler(error);
            return;
        } catch (...) {
            // When the handler throws, its failure is logged, and control falls through so the
            // original error is logged too.
            logLine(QStringLiteral("Uncaught error handler failed: ") + errorText(std::current_exception()));
        }
    }
    logLine(QStringLiteral("Uncaught error: ") + errorText(error));
}

void fireAndForget(QCoro::Task<> task) { runDetached(std::move(task)); }

} // namespace orvel
