#pragma once

#include "talvo_db/models/data/recording_feed_change.h"
#include "talvo_db/sqlite/sqlite_connection.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace talvo {

// The recordings table's columns followed by the row's rowid, which orders takes spoken in the same second.
QString keyedRecordingColumns();
KeyedRecording keyedRecordingFromRow(const SqlRow& row);
std::optional<KeyedRecording> selectKeyedRecording(SqliteConnection& c, const RecordingId& id);

// What the latest writes did to the recordings table, take by take, so that a watching list learns what
// changed without reading the table again. Written by each write in the same job as the statement, and
// read by the lists' jobs: touched only on the database thread. Only the latest writes are kept; a list
// that fell further behind, or a write that cannot be told take by take, starts the list over.
class RecordingJournal {
public:
    static constexpr std::size_t kept = 1024;

    struct Entry {
        std::optional<KeyedRecording> before;
        std::optional<KeyedRecording> after;
        // Many takes at once (all deleted): a list reads the table again.
        bool startOver = false;
    };

    void add(Entry entry);
    void addStartOver() { add(Entry{std::nullopt, std::nullopt, true}); }
    // The number of the latest write (0 before the first).
    std::uint64_t latest() const { return first_ + entries_.size() - 1; }
    // The writes after write `seen`, or nothing when some of them are no longer kept.
    std::optional<std::vector<const Entry*>> since(std::uint64_t seen) const;

private:
    std::deque<Entry> entries_{Entry{}};
    std::uint64_t first_ = 0;
};

} // namespace talvo
