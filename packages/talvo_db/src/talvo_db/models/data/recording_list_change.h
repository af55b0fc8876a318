#pragma once

#include "talvo_db/models/data/recording.h"

#include <QList>

namespace talvo {

// How a list of takes turned into the next one: the rows from `first` on, `removed` of them, were
// replaced by `added` rows of `recordings`; the rows listed in `changed` (rows of `recordings`) kept their
// id but not their values. Rows with the same ids at the front and at the back stay rows, so one insert,
// update or delete is one small change a view can apply without comparing or laying out everything.
struct RecordingListChange {
    QList<Recording> recordings;
    qsizetype first = 0;
    qsizetype removed = 0;
    qsizetype added = 0;
    QList<qsizetype> changed;
};

// The smallest such change from `before` to `after`.
RecordingListChange diffRecordings(const QList<Recording>& before, QList<Recording> after);

} // namespace talvo
