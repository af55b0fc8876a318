#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvel {

// ISO 8601 extended form with milliseconds: "Z" appended for a UTC instant, no offset for local time.
QString formatIsoDateTime(const QDateTime& value);

// Accepts what the platform's ISO 8601 parser accepts. A value with "Z" or an offset becomes a UTC
// instant, one without becomes local time. Nothing when the text does not parse.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

} // namespace orvel
