/*
 * Formats and parses ISO 8601 date-times so that a UTC instant round-trips with "Z" and a local
 * time round-trips without any offset.
 */
#include "orvel_auth/utils/iso_date_time.h"

#include <QTimeZone>

namespace orvel {

QString formatIsoDateTime(const QDateTime& value) {
    static const QString pattern = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
    if (value.timeSpec() == Qt::LocalTime) {
        return value.toString(pattern);
    }
    // Any non-local spec, an offset included, is shifted to UTC first, so a "+02:00" value is
    // written with "Z".
    return value.toUTC().toString(pattern) + QLatin1Char('Z');
}

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    const QDateTime parsed = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    if (parsed.timeSpec() == Qt::LocalTime) {
        return parsed;
    }
    return parsed.toUTC();
}

} // namespace orvel
