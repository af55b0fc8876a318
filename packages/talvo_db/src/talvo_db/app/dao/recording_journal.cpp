/*
 * Turns a recordings row plus its rowid into a keyed take, and keeps the journal as a sliding
 * window of numbered entries. Each add takes the number one past latest(). since() gives a reader
 * the entries after its last-seen number, or nothing once that number has left the window.
 */
#include "talvo_db/app/dao/recording_journal.h"

#include "talvo_db/app/tables/schema.h"

namespace talvo {

QString keyedRecordingColumns() {
    return recordingColumns() + QStringLiteral(", rowid");
}

KeyedRecording keyedRecordingFromRow(const SqlRow& row) {
    // Index 11 is the rowid that keyedRecordingColumns appends after the eleven table columns.
    const std::int64_t rowid = std::get<std::int64_t>(row.at(11));
    Recording recording = recordingFromRow(row);
    const std::int64_t createdAt = recording.createdAt.toSecsSinceEpoch();
    return KeyedRecording{RecordingKey{createdAt, rowid}, std::move(recording)};
}

std::optional<KeyedRecording> selectKeyedRecording(SqliteConnection& c, const RecordingId& id) {
    const auto rows = c.select(QStringLiteral("SELECT ") + keyedRecordingColumns() +
                                   QStringLiteral(" FROM \"recordings\" WHERE \"id\" = ?"),
                               {id.value()});
    if (rows.empty()) {
        return std::nullopt;
    }
    return keyedRecordingFromRow(rows.front());
}

void RecordingJournal::add(Entry entry) {
    entries_.push_back(std::move(entry));
    // The first entry kept stands for the write a list has seen last, so one more than `kept` stay.
    while (entries_.size() > kept + 1) {
        entries_.pop_front();
        ++first_;
    }
}

std::optional<std::vector<const RecordingJournal::Entry*>> RecordingJournal::since(std::uint64_t seen) const {
    if (seen < first_ || seen > latest()) {
        return std::nullopt;
    }
    std::vector<const Entry*> out;
    // With first_ 5 and entries for writes 5 to 7, seen 5 starts at index 1 and yields writes 6
    // and 7.
    for (std::size_t i = seen - first_ + 1; i < entries_.size(); ++i) {
        out.push_back(&entries_[i]);
    }
    return out;
}

} // namespace talvo
