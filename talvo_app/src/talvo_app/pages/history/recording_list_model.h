#pragma once

#include "talvo_db/models/data/recording.h"
#include "talvo_db/models/data/recording_feed_change.h"
#include "talvo_db/models/data/recording_list_change.h"

#include <QAbstractListModel>
#include <QList>

namespace talvo {

// The takes of the history, oldest first. Each change from the database is applied as the rows it names
// (removed, inserted, changed), so the view keeps its scroll position, hover and focus and only the rows
// that changed are measured again. The oldest takes may still be loading: they are placeholders at the
// top, counted but without data, until their page arrives.
class RecordingListModel : public QAbstractListModel {
public:
    static constexpr int RecordingIdRole = Qt::UserRole + 1;
    static constexpr int CreatedAtRole = Qt::UserRole + 2;

    using QAbstractListModel::QAbstractListModel;

    // Applies the takes a change from the database names, placing each by its key.
    void applyFeedChange(const RecordingFeedChange& change);
    // Works out the change from the rows held here; for lists that do not come from the database.
    void setRecordings(const QList<Recording>& recordings);
    const QList<Recording>& recordings() const { return recordings_; }
    const Recording& recordingAt(int row) const { return recordings_.at(row); }
    bool isLoaded() const { return loaded_; }
    // The rows at the top whose takes are not loaded yet.
    int unloadedRows() const { return static_cast<int>(unloaded_); }
    bool isPlaceholder(int row) const { return row >= 0 && row < unloaded_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void applyChange(const RecordingListChange& change);
    void resetTo(qsizetype placeholders, const QList<KeyedRecording>& takes);
    void addPlaceholders(qsizetype count);
    void applyRow(const RecordingRowChange& change);
    void fillPlaceholders(const QList<KeyedRecording>& page);
    // The loaded row with that key, or -1.
    int rowOf(const RecordingKey& key) const;
    // Where a loaded take with that key goes.
    int insertionRow(const RecordingKey& key) const;

    QList<Recording> recordings_;
    // Beside each row: its place in the order; meaningless for placeholders and lists set as a whole.
    QList<RecordingKey> keys_;
    qsizetype unloaded_ = 0;
    bool loaded_ = false;
};

} // namespace talvo
