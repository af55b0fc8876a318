/*
 * Defines the app_sessions and recordings tables and converts between their rows and the model
 * types. Dates are stored as whole epoch seconds and read back with a cached local offset;
 * durations are stored as milliseconds. recordingColumns fixes the column order that
 * recordingFromRow's indices rely on. recordingColumnValues turns a companion's present fields
 * into matching name and value lists for inserts and updates.
 */
#include "talvo_db/app/tables/schema.h"

#include <unordered_map>

namespace talvo {

RecordingsTableCompanion RecordingsTableCompanion::insert(CloudRecordingId cloudRecordingId, AppSessionId sessionId,
                                                          QString model, QString generatedText,
                                                          RecordingStatus status, RecordingFileType fileType,
                                                          std::chrono::microseconds duration, Value<RecordingId> id,
                                                          Value<std::optional<QString>> editedText) {
    RecordingsTableCompanion c;
    // Timestamps are never set here, so an insert leaves them to the column defaults unless
    // createdAt is set afterwards.
    c.id = std::move(id);
    c.cloudRecordingId = std::move(cloudRecordingId);
    c.sessionId = sessionId;
    c.model = std::move(model);
    c.generatedText = std::move(generatedText);
    c.editedText = std::move(editedText);
    c.status = status;
    c.fileType = fileType;
    c.duration = duration;
    return c;
}

QStringList schemaStatements() {
    // Evaluated by SQLite at insert time: the current Unix time in whole seconds.
    const QString nowDefault = QStringLiteral("DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))");
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"app_sessions\" ("
                       "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
                       "\"created_at\" INTEGER NOT NULL ") +
            nowDefault + QStringLiteral(", \"updated_at\" INTEGER NOT NULL ") + nowDefault + QStringLiteral(");"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"recordings\" ("
                       "\"id\" TEXT NOT NULL, "
                       "\"cloud_recording_id\" TEXT NOT NULL, "
                       "\"session_id\" INTEGER NOT NULL REFERENCES app_sessions (id), "
                       "\"model\" TEXT NOT NULL, "
                       "\"generated_text\" TEXT NOT NULL, "
                       "\"edited_text\" TEXT NULL, "
                       "\"status\" TEXT NOT NULL, "
                       "\"file_type\" TEXT NOT NULL, "
                       "\"duration\" INTEGER NOT NULL, "
                       "\"created_at\" INTEGER NOT NULL ") +
            nowDefault + QStringLiteral(", \"updated_at\" INTEGER NOT NULL ") + nowDefault +
            QStringLiteral(", PRIMARY KEY (\"id\"));"),
        QStringLiteral("CREATE INDEX recordings_idx ON recordings (id)"),
        QStringLiteral("CREATE INDEX app_sessions_idx ON app_sessions (id)"),
    };
}

// recordingFromRow reads these by index 0 to 10; keyedRecordingColumns appends rowid as index 11.
QString recordingColumns() {
    return QStringLiteral("\"id\", \"cloud_recording_id\", \"session_id\", \"model\", \"generated_text\", "
                          "\"edited_text\", \"status\", \"file_type\", \"duration\", \"created_at\", \"updated_at\"");
}

QString appSessionColumns() { return QStringLiteral("\"id\", \"created_at\", \"updated_at\""); }

std::int64_t encodeDateTime(const QDateTime& dateTime) {
    // Sub-second parts are dropped (towards the past, also before 1970).
    const qint64 ms = dateTime.toMSecsSinceEpoch();
    // Floor division: 1500 ms gives 1, while -1500 ms gives -((1500 + 999) / 1000) = -2.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

QDateTime decodeDateTime(std::int64_t seconds) {
    // Asking the system time zone for every value costs about 2 us (a 10,000-row history holds 20,000
    // of them, read again after every write). The local offset only changes at transitions, which fall on
    // quarter hours, so it is looked up once per quarter hour and the value carries it as a fixed offset:
    // the same instant and the same local wall-clock time.
    constexpr std::int64_t quarter = 900;
    // Kept per thread, so no locking is needed.
    thread_local std::unordered_map<std::int64_t, int> offsets;
    // Floor division again: seconds 1799 fall in bucket 1, and seconds -1 fall in bucket -1.
    const std::int64_t bucket = seconds >= 0 ? seconds / quarter : -((-seconds + quarter - 1) / quarter);
    auto it = offsets.find(bucket);
    if (it == offsets.end()) {
        // Caps the cache: past 4096 buckets it is emptied and refilled as values arrive.
        if (offsets.size() > 4096) {
            offsets.clear();
        }
        // The offset is taken at the bucket's start through the system time zone, for example at
        // 900 s for seconds 1000.
        it = offsets.emplace(bucket, QDateTime::fromSecsSinceEpoch(bucket * quarter).offsetFromUtc()).first;
    }
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::OffsetFromUTC, it->second);
}

// Truncates toward zero: 1999 µs is stored as 1 ms, and recordingFromRow reads it back as
// milliseconds.
std::int64_t encodeDuration(std::chrono::microseconds duration) { return duration.count() / 1000; }

namespace {
std::int64_t intAt(const SqlRow& row, size_t i, const char* column) {
    if (auto v = sqlInt(row.at(i))) {
        return *v;
    }
    // A NULL or text value in an integer column ends the read with InvalidDataError.
    throw InvalidDataError(std::string("Unexpected value in column ") + column);
}
QString textAt(const SqlRow& row, size_t i, const char* column) {
    if (auto v = sqlText(row.at(i))) {
        return *v;
    }
    throw InvalidDataError(std::string("Unexpected value in column ") + column);
}
} // namespace

Recording recordingFromRow(const SqlRow& row) {
    // Only edited_text may be NULL; any other column of the wrong type throws through intAt or
    // textAt.
    return Recording{
        RecordingId(textAt(row, 0, "id")),
        CloudRecordingId(textAt(row, 1, "cloud_recording_id")),
        AppSessionId(intAt(row, 2, "session_id")),
        textAt(row, 3, "model"),
        textAt(row, 4, "generated_text"),
        std::holds_alternative<std::nullptr_t>(row.at(5)) ? std::nullopt
                                                          : std::optional<QString>(textAt(row, 5, "edited_text")),
        recordingStatusByName(textAt(row, 6, "status")),
        recordingFileTypeByName(textAt(row, 7, "file_type")),
        std::chrono::milliseconds(intAt(row, 8, "duration")),
        decodeDateTime(intAt(row, 9, "created_at")),
        decodeDateTime(intAt(row, 10, "updated_at")),
    };
}

AppSession appSessionFromRow(const SqlRow& row) {
    return AppSession{AppSessionId(intAt(row, 0, "id")), decodeDateTime(intAt(row, 1, "created_at")),
                      decodeDateTime(intAt(row, 2, "updated_at"))};
}

// Only present fields are emitted, in a fixed order, with names and values kept index-aligned for
// the caller's SQL.
ColumnValues recordingColumnValues(const RecordingsTableCompanion& c) {
    ColumnValues out;
    auto add = [&out](const char* name, SqlValue value) {
        out.names << QString::fromLatin1(name);
        out.values.push_back(std::move(value));
    };
    if (c.id) add("id", c.id->value());
    if (c.cloudRecordingId) add("cloud_recording_id", c.cloudRecordingId->value());
    if (c.sessionId) add("session_id", c.sessionId->id());
    if (c.model) add("model", *c.model);
    if (c.generatedText) add("generated_text", *c.generatedText);
    // A present but empty inner optional writes SQL NULL; an absent one writes nothing.
    if (c.editedText) add("edited_text", *c.editedText ? SqlValue(**c.editedText) : SqlValue(nullptr));
    if (c.status) add("status", orvel::enumName(*c.status));
    if (c.fileType) add("file_type", orvel::enumName(*c.fileType));
    if (c.duration) add("duration", encodeDuration(*c.duration));
    if (c.createdAt) add("created_at", encodeDateTime(*c.createdAt));
    if (c.updatedAt) add("updated_at", encodeDateTime(*c.updatedAt));
    return out;
}

// The same scheme for sessions, with the three columns in table order.
ColumnValues appSessionColumnValues(const AppSessionsTableCompanion& c) {
    ColumnValues out;
    if (c.id) {
        out.names << QStringLiteral("id");
        out.values.push_back(c.id->id());
    }
    if (c.createdAt) {
        out.names << QStringLiteral("created_at");
        out.values.push_back(encodeDateTime(*c.createdAt));
    }
    if (c.updatedAt) {
        out.names << QStringLiteral("updated_at");
        out.values.push_back(encodeDateTime(*c.updatedAt));
    }
    return out;
}

// Only model and generatedText are checked; every missing one is listed before throwing, so a
// companion missing both gets two clauses in one message.
void validateRecordingInsert(const RecordingsTableCompanion& c) {
    QStringList missing;
    if (!c.model) missing << QStringLiteral("model");
    if (!c.generatedText) missing << QStringLiteral("generatedText");
    if (!missing.isEmpty()) {
        QString text = QStringLiteral("Invalid data: the recording cannot be inserted because:");
        for (const auto& name : missing) {
            text += QStringLiteral(" ") + name + QStringLiteral(": This value was required, but isn't present.");
        }
        throw InvalidDataError(text.toStdString());
    }
}

} // namespace talvo
