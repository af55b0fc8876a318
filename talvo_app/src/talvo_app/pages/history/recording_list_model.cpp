#include "talvo_app/pages/history/recording_list_model.h"

#include "talvo_app/actions/recording_actions.h"

namespace talvo {

void RecordingListModel::setRecordings(const QList<Recording>& next) {
    loaded_ = true;
    // Same ids at the front and at the back stay rows; what lies between is replaced.
    qsizetype front = 0;
    while (front < recordings_.size() && front < next.size() && recordings_[front].id == next[front].id) {
        ++front;
    }
    qsizetype back = 0;
    while (back < recordings_.size() - front && back < next.size() - front &&
           recordings_[recordings_.size() - 1 - back].id == next[next.size() - 1 - back].id) {
        ++back;
    }
    const qsizetype removed = recordings_.size() - front - back;
    const qsizetype added = next.size() - front - back;
    if (removed > 0) {
        beginRemoveRows({}, static_cast<int>(front), static_cast<int>(front + removed - 1));
        recordings_.remove(front, removed);
        endRemoveRows();
    }
    if (added > 0) {
        beginInsertRows({}, static_cast<int>(front), static_cast<int>(front + added - 1));
        for (qsizetype i = 0; i < added; ++i) {
            recordings_.insert(front + i, next[front + i]);
        }
        endInsertRows();
    }
    for (qsizetype row = 0; row < recordings_.size(); ++row) {
        if (!(recordings_[row] == next[row])) {
            recordings_[row] = next[row];
            const QModelIndex changed = index(static_cast<int>(row));
            emit dataChanged(changed, changed);
        }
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
