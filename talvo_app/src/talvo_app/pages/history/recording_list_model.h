#pragma once

#include "talvo_db/models/data/recording.h"
#include "talvo_db/models/data/recording_list_change.h"

#include <QAbstractListModel>
#include <QList>

namespace talvo {

// The takes of the history, oldest first. Each change from the watched query is applied as the rows it
// names (removed, inserted, changed), so the view keeps its scroll position, hover and focus and only the
// rows that changed are measured again.
class RecordingListModel : public QAbstractListModel {
public:
    static constexpr int RecordingIdRole = Qt::UserRole + 1;
    static constexpr int CreatedAtRole = Qt::UserRole + 2;

    using QAbstractListModel::QAbstractListModel;

    // Applies a change worked out against the rows this model holds.
    void applyChange(const RecordingListChange& change);
    // Works the change out here; for lists that come without one.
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
