/*
 * Sleeping 0 ms on a timer resumes the coroutine in a later event-loop turn.
 */
#include "orvel_utils/async/yield.h"

#include <QCoroTimer>

namespace orvel {

QCoro::Task<> yieldToEventLoop() { co_await QCoro::sleepFor(std::chrono::milliseconds(0)); }

} // namespace orvel
