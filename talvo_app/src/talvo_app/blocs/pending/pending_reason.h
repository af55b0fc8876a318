#pragma once

#include <QString>

#include <exception>

namespace talvo {

// Why a take could not be transcribed, in the words the history shows: "Server nicht erreichbar",
// "Zeitüberschreitung", "Anmeldung abgelaufen", or the server's own message.
QString pendingReason(std::exception_ptr failure);

// Whether the failure says the server is not there at all (so an automatic retry may as well wait).
bool serverUnreachable(std::exception_ptr failure);

} // namespace talvo
