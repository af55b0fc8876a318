#pragma once

#include "talvo_db/app/dao/recording_feed.h"
#include "talvo_db/app/query_stream.h"
#include "talvo_db/app/tables/companions.h"

#include <QList>
#include <QSet>

#include <memory>
#include <optional>

namespace talvo {

class AppDatabase;

// The only way to read and change the recordings table.
class RecordingsDao : public std::enable_shared_from_this<RecordingsDao> {
public:
    static std::shared_ptr<RecordingsDao> create(std::weak_ptr<AppDatabase> database);

    // Inserts one row and returns it as stored, with the column defaults filled in. An absent id is
    // filled in with a new version 4 UUID.
    QCoro::Task<Recording> insertRecording(RecordingsTableCompanion companion);
    // The same, keeping the companion's created_at when present: a take transcribed later is listed at
    // the time it was spoken.
    QCoro::Task<Recording> insertRecordingCreatedAt(RecordingsTableCompanion companion);
    // Rows of that session (all rows without one), ordered by created_at ascending (takes of the same
    // second in the order they were stored).
    QueryStream<QList<Recording>> streamRecordings(std::optional<AppSessionId> sessionId = std::nullopt);
    // The same rows as a list that is told only the takes each write touched, the newest takes first and
    // the older ones page by page.
    RecordingFeed streamRecordingChanges(std::optional<AppSessionId> sessionId = std::nullopt,
                                         RecordingPaging paging = {});
    QueryStream<std::optional<Recording>> streamRecording(RecordingId id);
    QCoro::Task<std::optional<Recording>> getRecording(RecordingId id);
    // The id of every row, in one query (a scan of the recordings folder asks once, not once per file).
    QCoro::Task<QSet<QString>> recordingIds();
    // Writes every present column plus updated_at = now; never created_at.
    QCoro::Task<> updateRecording(RecordingsTableCompanion companion);
    QCoro::Task<> deleteRecording(RecordingsTableCompanion companion);
    QCoro::Task<> deleteAllRecordings();

private:
    explicit RecordingsDao(std::weak_ptr<AppDatabase> database) : database_(std::move(database)) {}
    std::shared_ptr<AppDatabase> database() const;

    // The DAO belongs to its database; a weak link avoids a cycle.
    std::weak_ptr<AppDatabase> database_;
    std::shared_ptr<RecordingJournal> journal_ = std::make_shared<RecordingJournal>();
};

} // namespace talvo
