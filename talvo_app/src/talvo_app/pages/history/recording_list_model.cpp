/*
 * Holds the takes behind the history list and turns each incoming change into row-level model
 * signals, so a view can keep its place. applyChange applies a diff between whole lists and falls
 * back to a reset when the diff does not fit the rows held. applyFeedChange works on a paged feed:
 * the top unloaded_ rows are placeholders, and the rows below are loaded takes whose keys_ are
 * binary searched, so they must stay in ascending order. recordings_ and keys_ change together and
 * keep equal lengths.
 */
#include "talvo_app/pages/history/recording_list_model.h"

#include "talvo_app/actions/recording_actions.h"

#include <algorithm>

namespace talvo {

namespace {
// Stands in for a take that is still loading: no id, no text.
const Recording& placeholder() {
    // Built once; placeholder rows are copies of it, and data() answers them with an empty
    // QVariant.
    static const Recording empty{RecordingId(QString()),
                                 CloudRecordingId(QString()),
                                 AppSessionId(0),
                                 QString(),
                                 QString(),
                                 std::nullopt,
                                 RecordingStatus::waiting,
                                 RecordingFileType::flac,
                                 std::chrono::microseconds(0),
                                 QDateTime(),
                                 QDateTime()};
    return empty;
}
} // namespace

void RecordingListModel::setRecordings(const QList<Recording>& next) {
    applyChange(diffRecordings(recordings_, next));
}

void RecordingListModel::applyChange(const RecordingListChange& change) {
    loaded_ = true;
    // This path keeps no placeholders, and its rows carry default keys.
    unloaded_ = 0;
    const qsizetype first = change.first;
    // Example: with 10 rows, a change with removed 2 and added 4 must bring 12 recordings, and
    // first + 2 must not pass 10; anything else resets.
    if (first + change.removed > recordings_.size() ||
        recordings_.size() - change.removed + change.added != change.recordings.size()) {
        // Worked out against other rows than these: start over rather than show wrong rows.
        beginResetModel();
        recordings_ = change.recordings;
        keys_ = QList<RecordingKey>(recordings_.size());
        endResetModel();
        return;
    }
    // Removal comes before insertion at the same first, so the inserted rows take their positions
    // in the new list.
    if (change.removed > 0) {
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(first + change.removed - 1));
        recordings_.remove(first, change.removed);
        keys_.remove(first, change.removed);
        endRemoveRows();
    }
    if (change.added > 0) {
        beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + change.added - 1));
        for (qsizetype i = first; i < first + change.added; ++i) {
            recordings_.insert(i, change.recordings[i]);
            keys_.insert(i, RecordingKey{});
        }
        endInsertRows();
    }
    // Same ids row for row now; sharing the new list also takes over the changed values.
    recordings_ = change.recordings;
    // The changed indices refer to the new list.
    for (const qsizetype row : change.changed) {
        const QModelIndex changed = index(static_cast<int>(row));
        emit dataChanged(changed, changed);
    }
}

void RecordingListModel::applyFeedChange(const RecordingFeedChange& change) {
    loaded_ = true;
    if (change.reset) {
        resetTo(change.unloaded, change.page);
        return;
    }
    // Placeholders are adjusted before the row edits because rowOf and insertionRow start their
    // search at unloaded_, which must already be current.
    addPlaceholders(change.placeholders);
    for (const RecordingRowChange& row : change.rows) {
        applyRow(row);
    }
    fillPlaceholders(change.page);
}

void RecordingListModel::resetTo(qsizetype placeholders, const QList<KeyedRecording>& takes) {
    beginResetModel();
    // One allocation for the whole list: a long history has a hundred thousand placeholders.
    recordings_.clear();
    keys_.clear();
    recordings_.reserve(placeholders + takes.size());
    keys_.reserve(placeholders + takes.size());
    recordings_.insert(0, placeholders, placeholder());
    keys_.insert(0, placeholders, RecordingKey{});
    for (const KeyedRecording& take : takes) {
        recordings_.push_back(take.recording);
        keys_.push_back(take.key);
    }
    unloaded_ = placeholders;
    endResetModel();
}

void RecordingListModel::addPlaceholders(qsizetype count) {
    // Placeholders are all alike, so those of takes written among the unloaded ones come and go at the top.
    if (count > 0) {
        beginInsertRows({}, 0, static_cast<int>(count - 1));
        recordings_.insert(0, count, placeholder());
        keys_.insert(0, count, RecordingKey{});
        unloaded_ += count;
        endInsertRows();
    } else if (count < 0) {
        // Removal is capped at the placeholders present: a count of -5 with 3 unloaded removes
        // only rows 0 to 2.
        const qsizetype removed = qMin(-count, unloaded_);
        if (removed == 0) {
            return;
        }
        beginRemoveRows({}, 0, static_cast<int>(removed - 1));
        recordings_.remove(0, removed);
        keys_.remove(0, removed);
        unloaded_ -= removed;
        endRemoveRows();
    }
}

void RecordingListModel::applyRow(const RecordingRowChange& change) {
    // With the same key, the row is updated in place. Otherwise the old row, if found, is removed
    // and the new one is inserted at its sorted place, so a take whose key changed moves.
    if (change.before && change.after && change.before->key == change.after->key) {
        const int row = rowOf(change.after->key);
        if (row >= 0) {
            recordings_[row] = change.after->recording;
            emit dataChanged(index(row), index(row));
        }
        return;
    }
    if (change.before) {
        const int row = rowOf(change.before->key);
        if (row >= 0) {
            beginRemoveRows({}, row, row);
            recordings_.remove(row);
            keys_.remove(row);
            endRemoveRows();
        }
    }
    if (change.after) {
        const int row = insertionRow(change.after->key);
        beginInsertRows({}, row, row);
        recordings_.insert(row, change.after->recording);
        keys_.insert(row, change.after->key);
        endInsertRows();
    }
}

void RecordingListModel::fillPlaceholders(const QList<KeyedRecording>& page) {
    if (page.isEmpty()) {
        return;
    }
    // Example: unloaded_ 5 and a page of 3 give first 2; rows 2 to 4 get page[0..2] and unloaded_
    // becomes 2. With a page of 8, rows 0 to 4 get page[3..7].
    const qsizetype filled = qMin(page.size(), unloaded_);
    const qsizetype first = unloaded_ - filled;
    // The page's newest takes take the places just above the loaded ones.
    for (qsizetype i = 0; i < filled; ++i) {
        const KeyedRecording& take = page[page.size() - filled + i];
        recordings_[first + i] = take.recording;
        keys_[first + i] = take.key;
    }
    unloaded_ = first;
    if (filled > 0) {
        emit dataChanged(index(static_cast<int>(first)), index(static_cast<int>(first + filled - 1)));
    }
}

int RecordingListModel::insertionRow(const RecordingKey& key) const {
    // The search skips the placeholders but returns a row of the full list.
    return static_cast<int>(std::lower_bound(keys_.cbegin() + unloaded_, keys_.cend(), key) - keys_.cbegin());
}

int RecordingListModel::rowOf(const RecordingKey& key) const {
    const int row = insertionRow(key);
    // Returns -1 when no loaded row has exactly this key.
    return row < keys_.size() && keys_[row] == key ? row : -1;
}

int RecordingListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(recordings_.size());
}

QVariant RecordingListModel::data(const QModelIndex& index, int role) const {
    // Placeholders and rows out of range answer every role with an empty value.
    if (!index.isValid() || index.row() >= recordings_.size() || isPlaceholder(index.row())) {
        return {};
    }
    const Recording& recording = recordings_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return RecordingActions::displayedText(recording);
    case RecordingIdRole:
        return recording.id.value();
    case CreatedAtRole:
        return recording.createdAt;
    default:
        return {};
    }
}

} // namespace talvo
