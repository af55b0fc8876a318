#include "talvo_app/pages/history/recording_list_model.h"

#include "talvo_app/actions/recording_actions.h"

namespace talvo {

void RecordingListModel::setRecordings(const QList<Recording>& next) {
    applyChange(diffRecordings(recordings_, next));
}

void RecordingListModel::applyChange(const RecordingListChange& change) {
    loaded_ = true;
    const qsizetype first = change.first;
    if (first + change.removed > recordings_.size() ||
        recordings_.size() - change.removed + change.added != change.recordings.size()) {
        // Worked out against other rows than these: start over rather than show wrong rows.
        beginResetModel();
        recordings_ = change.recordings;
        endResetModel();
        return;
    }
    if (change.removed > 0) {
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(first + change.removed - 1));
        recordings_.remove(first, change.removed);
        endRemoveRows();
    }
    if (change.added > 0) {
        beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + change.added - 1));
        for (qsizetype i = first; i < first + change.added; ++i) {
            recordings_.insert(i, change.recordings[i]);
        }
        endInsertRows();
    }
    // Same ids row for row now; sharing the new list also takes over the changed values.
    recordings_ = change.recordings;
    for (const qsizetype row : change.changed) {
        const QModelIndex changed = index(static_cast<int>(row));
        emit dataChanged(changed, changed);
    }
}

int RecordingListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(recordings_.size());
}

QVariant RecordingListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= recordings_.size()) {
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
