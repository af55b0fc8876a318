/*
 * Builds the debug text of AppSession and Recording from two helpers. durationText splits
 * microseconds into hours, minutes, seconds and a six-digit fraction. dateTimeText formats with a
 * fixed millisecond pattern.
 */
#include "talvo_db/models/data/recording.h"

#include "orvel_utils/utils/text_form.h"

namespace talvo {

QString durationText(std::chrono::microseconds duration) {
    // The sign is taken off first so every part is computed from the magnitude; for example,
    // -1999000 µs gives "-0:00:01.999000".
    const bool negative = duration.count() < 0;
    const auto us = negative ? -duration.count() : duration.count();
    const auto totalSeconds = us / 1000000;
    // Hours are neither padded nor wrapped: 90000 s prints as "25:00:00.000000".
    return (negative ? QStringLiteral("-") : QString()) + QString::number(totalSeconds / 3600) +
           QStringLiteral(":%1:%2.%3")
               .arg((totalSeconds / 60) % 60, 2, 10, QLatin1Char('0'))
               .arg(totalSeconds % 60, 2, 10, QLatin1Char('0'))
               .arg(us % 1000000, 6, 10, QLatin1Char('0'));
}

QString dateTimeText(const QDateTime& dateTime) {
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString AppSession::toString() const {
    return QStringLiteral("AppSession(id: ") + id.toString() + QStringLiteral(", createdAt: ") +
           dateTimeText(createdAt) + QStringLiteral(", updatedAt: ") + dateTimeText(updatedAt) + QLatin1Char(')');
}

QString Recording::toString() const {
    return QStringLiteral("Recording(id: ") + id.toString() + QStringLiteral(", cloudRecordingId: ") +
           cloudRecordingId.toString() + QStringLiteral(", sessionId: ") + sessionId.toString() +
           QStringLiteral(", model: ") + model + QStringLiteral(", generatedText: ") + generatedText +
           QStringLiteral(", editedText: ") + orvel::textForm(editedText) + QStringLiteral(", status: ") +
           talvo::toString(status) + QStringLiteral(", fileType: ") + talvo::toString(fileType) +
           QStringLiteral(", duration: ") + durationText(duration) + QStringLiteral(", createdAt: ") +
           dateTimeText(createdAt) + QStringLiteral(", updatedAt: ") + dateTimeText(updatedAt) + QLatin1Char(')');
}

} // namespace talvo
