#pragma once

#include "orvel_auth/http/http_types.h"

#include <QCoroTask>
#include <QUrl>

#include <chrono>
#include <optional>

namespace talvo {

// Asks the address once: nothing when some HTTP server answered (whatever it said), otherwise why not.
QCoro::Task<std::optional<orvel::TransportProblem>>
probeServer(QUrl url, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The question shown when a new server address does not answer.
QString serverNotAnsweringText(const QString& address, orvel::TransportProblem problem);

} // namespace talvo
