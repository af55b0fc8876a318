#pragma once

#include "talvo_db/models/data/recording.h"

#include <QList>

#include <compare>
#include <cstdint>
#include <optional>

namespace talvo {

// Where a take sorts in the history: by the second it was spoken, then by the order it was stored in.
struct RecordingKey {
    std::int64_t createdAt = 0;
    std::int64_t rowid = 0;

    auto operator<=>(const RecordingKey&) const = default;
};

struct KeyedRecording {
    RecordingKey key;
    Recording recording;

    bool operator==(const KeyedRecording&) const = default;
};

// One write to one loaded take: no `before` for an inserted take, no `after` for a removed one.
struct RecordingRowChange {
    std::optional<KeyedRecording> before;
    std::optional<KeyedRecording> after;
};

// What a list of takes (oldest first) is told after writes, carrying only the takes they touched. The
// oldest takes may not be loaded yet: they stand at the top as placeholders, as many as the list has, and
// arrive a page at a time. Applied in this order:
//  - `reset`: the list starts over as `unloaded` placeholders followed by `page` (the newest takes);
//  - otherwise `placeholders` are added (or removed, when negative) at the top for takes written among
//    the ones not loaded yet, then each of `rows` is applied to the loaded takes, which a list places by
//    key, then `page` takes the place of the newest placeholders, leaving `unloaded` of them.
struct RecordingFeedChange {
    bool reset = false;
    qsizetype placeholders = 0;
    QList<RecordingRowChange> rows;
    QList<KeyedRecording> page;
    qsizetype unloaded = 0;

    bool isEmpty() const { return !reset && placeholders == 0 && rows.isEmpty() && page.isEmpty(); }
};

} // namespace talvo
