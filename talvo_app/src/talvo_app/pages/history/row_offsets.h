#pragma once

#include <QtGlobal>

#include <vector>

namespace talvo {

// The heights of a column of rows of different heights and where each row starts, kept as a Fenwick tree
// so that finding a row's top, the row at a height, or changing one row's height costs O(log n) however
// long the column is. Rows appended at the end or removed from it cost O(log n) too; rows inserted or
// removed in the middle rebuild the sums in O(n), a plain pass over integers.
// Each row also remembers whether its height was measured or is still an estimate.
class RowOffsets {
public:
    int count() const { return static_cast<int>(heights_.size()); }
    int height(int row) const { return heights_[static_cast<size_t>(row)]; }
    bool isMeasured(int row) const { return measured_[static_cast<size_t>(row)] != 0; }
    // Top of `row` (the total height when `row` == count()).
    qint64 top(int row) const;
    qint64 total() const { return top(count()); }
    // The row covering `y`, the last row for a `y` at or past the total, -1 when there are no rows.
    int rowAt(qint64 y) const;

    // Sets a row's height; returns how much taller (or shorter, negative) it became.
    int setHeight(int row, int height, bool measured);
    void insert(int first, int count, int estimate);
    void remove(int first, int count);
    // Every row back to `estimate` only where it was never measured; all rows marked as estimates.
    void markAllEstimated();
    void reset(int count, int estimate);

private:
    void rebuild();

    std::vector<int> heights_;
    std::vector<char> measured_;
    std::vector<qint64> tree_{0}; // 1-based Fenwick sums over heights_ (node 0 unused)
};

} // namespace talvo
