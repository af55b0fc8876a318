#pragma once

#include "talvo_db/models/data/recording.h"

#include <QAbstractListModel>
#include <QList>

namespace talvo {

// The takes of the history, oldest first. A new list from the watched query is applied as the smallest
// change that turns the old list into it, so the view keeps its scroll position, hover and focus.
class RecordingListModel : public QAbstractListModel {
public:
    static constexpr int RecordingIdRole = Qt::UserRole + 1;
    static constexpr int CreatedAtRole = Qt::UserRole + 2;

    using QAbstractListModel::QAbstractListModel;

    void setRecordings(const QList<Recording>& recordings);
    const QList<Recording>& recordings() const { return recordings_; }
    const Recording& recordingAt(int row) const { return recordings_.at(row); }
    bool isLoaded() const { return loaded_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<Recording> recordings_;
    bool loaded_ = false;
};

} // namespace talvo
