#pragma once

#include "talvo_db/app/tables/companions.h"
#include "talvo_db/sqlite/sqlite_connection.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace talvo {

// A change set that breaks a table's validation rules; nothing was written.
class InvalidDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The schema entities in creation order: app_sessions, recordings, recordings_idx, app_sessions_idx.
QStringList schemaStatements();

inline constexpr int kSchemaVersion = 1;

// Column lists in table order, for SELECT and RETURNING.
QString recordingColumns();
QString appSessionColumns();

// Encodings: seconds since the epoch, whole milliseconds. Decoded date-times carry the local offset of
// their instant.
std::int64_t encodeDateTime(const QDateTime& dateTime);
QDateTime decodeDateTime(std::int64_t seconds);
std::int64_t encodeDuration(std::chrono::microseconds duration);

// A row in the order of recordingColumns() / appSessionColumns(); unknown enum names throw.
Recording recordingFromRow(const SqlRow& row);
AppSession appSessionFromRow(const SqlRow& row);

// The present columns of a change set as (column name, value) pairs, in table order. Validation runs for
// inserts: model and generated_text must be present.
struct ColumnValues {
    QStringList names;
    std::vector<SqlValue> values;
};
ColumnValues recordingColumnValues(const RecordingsTableCompanion& companion);
ColumnValues appSessionColumnValues(const AppSessionsTableCompanion& companion);
void validateRecordingInsert(const RecordingsTableCompanion& companion);

} // namespace talvo
