/*
 * Value types for a stored app session and a recording, compared field by field and printed with
 * toString.
 */
#pragma once

#include "talvo_db/models/data/recording_enums.h"
#include "talvo_db/models/ids/recording_ids.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace talvo {

// One start of the signed-in application.
struct AppSession {
    AppSessionId id;
    QDateTime createdAt;
    QDateTime updatedAt;

    bool operator==(const AppSession&) const = default;
    QString toString() const;
};

// One completed dictation.
struct Recording {
    RecordingId id;
    CloudRecordingId cloudRecordingId;
    AppSessionId sessionId;
    QString model;
    QString generatedText;
    std::optional<QString> editedText;
    RecordingStatus status;
    RecordingFileType fileType;
    // Printed by durationText.
    std::chrono::microseconds duration;
    QDateTime createdAt;
    QDateTime updatedAt;

    // The defaulted == compares every field, including both QDateTime values.
    bool operator==(const Recording&) const = default;
    QString toString() const;
};

// Text forms of the field values: "0:00:01.999000" and "2026-12-14 12:00:00.000".
QString durationText(std::chrono::microseconds duration);
QString dateTimeText(const QDateTime& dateTime);

} // namespace talvo
