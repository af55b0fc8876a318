#pragma once

#include <QCoroTask>

namespace orvel {

// Continues in a later turn of the event loop.
QCoro::Task<> yieldToEventLoop();

} // namespace orvel
