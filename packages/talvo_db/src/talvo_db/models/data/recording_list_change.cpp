/*
 * Computes a RecordingListChange by matching ids from the front and then from the back, which
 * leaves one replaced block between the matched runs.
 */
#include "talvo_db/models/data/recording_list_change.h"

namespace talvo {

RecordingListChange diffRecordings(const QList<Recording>& before, QList<Recording> after) {
    RecordingListChange change;
    qsizetype front = 0;
    while (front < before.size() && front < after.size() && before[front].id == after[front].id) {
        ++front;
    }
    qsizetype back = 0;
    // The back scan stops short of the front run, so the two never overlap; before [a,b,c] and
    // after [a,c] give front 1, back 1, removed 1, added 0.
    while (back < before.size() - front && back < after.size() - front &&
           before[before.size() - 1 - back].id == after[after.size() - 1 - back].id) {
        ++back;
    }
    change.first = front;
    change.removed = before.size() - front - back;
    change.added = after.size() - front - back;
    // Rows kept at the front and at the back are compared; the replaced block is new anyway.
    auto compare = [&](qsizetype from, qsizetype to, qsizetype shift) {
        for (qsizetype row = from; row < to; ++row) {
            if (!(before[row - shift] == after[row])) {
                change.changed.push_back(row);
            }
        }
    };
    compare(0, front, 0);
    // Back rows are shifted by added - removed; in that example, after row 1 is compared with
    // before row 1 - (-1) = 2.
    compare(after.size() - back, after.size(), change.added - change.removed);
    change.recordings = std::move(after);
    return change;
}

} // namespace talvo
