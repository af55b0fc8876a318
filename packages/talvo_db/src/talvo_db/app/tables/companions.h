#pragma once

#include "talvo_db/models/data/recording.h"

#include <QDateTime>

#include <chrono>
#include <optional>

namespace talvo {

// A column value in a change set: present (std::optional with a value) or absent (written neither by an
// insert nor by an update). A nullable column is present with std::nullopt inside.
template <typename T>
using Value = std::optional<T>;

struct AppSessionsTableCompanion {
    Value<AppSessionId> id;
    Value<QDateTime> createdAt;
    Value<QDateTime> updatedAt;
};

struct RecordingsTableCompanion {
    Value<RecordingId> id;
    Value<CloudRecordingId> cloudRecordingId;
    Value<AppSessionId> sessionId;
    Value<QString> model;
    Value<QString> generatedText;
    Value<std::optional<QString>> editedText;
    Value<RecordingStatus> status;
    Value<RecordingFileType> fileType;
    Value<std::chrono::microseconds> duration;
    Value<QDateTime> createdAt;
    Value<QDateTime> updatedAt;

    // The columns an insert needs; `id` and `editedText` may be left absent, the timestamps always are.
    static RecordingsTableCompanion insert(CloudRecordingId cloudRecordingId, AppSessionId sessionId, QString model,
                                           QString generatedText, RecordingStatus status, RecordingFileType fileType,
                                           std::chrono::microseconds duration, Value<RecordingId> id = std::nullopt,
                                           Value<std::optional<QString>> editedText = std::nullopt);
};

} // namespace talvo
