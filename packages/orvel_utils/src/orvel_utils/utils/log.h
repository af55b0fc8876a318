#pragma once

#include <QString>

namespace orvel {

// Diagnostics: one plain line on standard output. Never pass a token, password or transcript.
void logLine(const QString& line);

} // namespace orvel
