#include "talvo_app/pages/history/row_offsets.h"

#include <algorithm>

namespace talvo {

namespace {
size_t lowBit(size_t i) { return i & (~i + 1); }
} // namespace

qint64 RowOffsets::top(int row) const {
    qint64 sum = 0;
    for (auto i = static_cast<size_t>(row); i > 0; i -= lowBit(i)) {
        sum += tree_[i];
    }
    return sum;
}

int RowOffsets::rowAt(qint64 y) const {
    if (heights_.empty()) {
        return -1;
    }
    // Descends the tree: the largest prefix of rows whose heights sum to at most y.
    size_t position = 0;
    size_t step = 1;
    while (step * 2 <= heights_.size()) {
        step *= 2;
    }
    qint64 rest = std::max<qint64>(y, 0);
    for (; step > 0; step /= 2) {
        const size_t next = position + step;
        if (next <= heights_.size() && tree_[next] <= rest) {
            position = next;
            rest -= tree_[next];
        }
    }
    return std::min(static_cast<int>(position), count() - 1);
}

int RowOffsets::setHeight(int row, int height, bool measured) {
    auto& kept = heights_[static_cast<size_t>(row)];
    const int delta = height - kept;
    kept = height;
    measured_[static_cast<size_t>(row)] = measured ? 1 : 0;
    if (delta != 0) {
        for (auto i = static_cast<size_t>(row) + 1; i < tree_.size(); i += lowBit(i)) {
            tree_[i] += delta;
        }
    }
    return delta;
}

void RowOffsets::insert(int first, int count, int estimate) {
    if (count <= 0) {
        return;
    }
    const bool atEnd = first == this->count();
    heights_.insert(heights_.begin() + first, static_cast<size_t>(count), estimate);
    measured_.insert(measured_.begin() + first, static_cast<size_t>(count), 0);
    if (!atEnd || count > 64) {
        rebuild();
        return;
    }
    // Node i sums the rows (i - lowBit(i), i]: for a new last node that is its own row plus the sums of
    // the nodes it covers, all of which already exist.
    for (size_t i = tree_.size(); i <= heights_.size(); ++i) {
        qint64 sum = heights_[i - 1];
        for (size_t child = i - 1; child > i - lowBit(i); child -= lowBit(child)) {
            sum += tree_[child];
        }
        tree_.push_back(sum);
    }
}

void RowOffsets::remove(int first, int count) {
    if (count <= 0) {
        return;
    }
    const bool atEnd = first + count == this->count();
    heights_.erase(heights_.begin() + first, heights_.begin() + first + count);
    measured_.erase(measured_.begin() + first, measured_.begin() + first + count);
    if (atEnd) {
        // The remaining nodes only ever covered rows before `first`.
        tree_.resize(heights_.size() + 1);
    } else {
        rebuild();
    }
}

void RowOffsets::markAllEstimated() { std::fill(measured_.begin(), measured_.end(), 0); }

void RowOffsets::reset(int count, int estimate) {
    heights_.assign(static_cast<size_t>(count), estimate);
    measured_.assign(static_cast<size_t>(count), 0);
    rebuild();
}

void RowOffsets::rebuild() {
    tree_.assign(heights_.size() + 1, 0);
    for (size_t i = 1; i < tree_.size(); ++i) {
        tree_[i] += heights_[i - 1];
        const size_t parent = i + lowBit(i);
        if (parent < tree_.size()) {
            tree_[parent] += tree_[i];
        }
    }
}

} // namespace talvo
