// The history list's own row layout: row offsets against plain sums, rows that stay put while others are
// added, removed or measured, and keyboard navigation, over a model filled without a database.
#include "orvel_testing/event_loop.h"

#include "talvo_app/pages/history/history_sliver_list.h"
#include "talvo_app/pages/history/recording_tile.h"
#include "talvo_app/pages/history/row_offsets.h"

#include <QKeyEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

using namespace talvo;
using orvel::testing::drainEvents;

namespace {

// Random inserts, removals and height changes anywhere, checked after each against plain prefix sums.
TEST(RowOffsetsTest, AgreesWithPlainSumsThroughEveryKindOfChange) {
    // The fixed seed replays the same 3000 changes on every run, so a failure at a given step
    // number can be reproduced.
    QRandomGenerator random(7);
    RowOffsets offsets;
    // The reference model holds one height per row; its prefix sums are the tops that RowOffsets
    // must report.
    std::vector<int> plain;
    for (int step = 0; step < 3000; ++step) {
        // Kind 0 inserts, kind 1 removes, and kinds 2 and 3 both set a height, so about half the
        // steps change a height. An empty list always inserts, because removing or resizing needs
        // a row.
        const int kind = random.bounded(4);
        const int size = static_cast<int>(plain.size());
        if (kind == 0 || size == 0) {
            // Appends are the common case (a new take) and take their own path; a few go in the middle.
            const int at = random.bounded(3) == 0 ? random.bounded(size + 1) : size;
            // Most inserts add 1 to 3 rows, since bounded(3) gives 0..2. One in ten adds 1 to 100
            // rows, so large blocks are exercised too.
            const int count = 1 + random.bounded(random.bounded(10) == 0 ? 100 : 3);
            // Every row of one insert gets the same estimated height, between 10 and 59.
            const int estimate = 10 + random.bounded(50);
            offsets.insert(at, count, estimate);
            plain.insert(plain.begin() + at, static_cast<size_t>(count), estimate);
        } else if (kind == 1) {
            // The position ranges over 0..size-1. The count is capped by the rows left, so the
            // range never runs past the end: with size 5 and at 4, the count is 1.
            const int at = random.bounded(size);
            const int count = 1 + random.bounded(qMin(3, size - at));
            offsets.remove(at, count);
            plain.erase(plain.begin() + at, plain.begin() + at + count);
        } else {
            const int row = random.bounded(size);
            // Heights are 1 to 400 and never zero, so each row covers at least one offset and its
            // last offset still maps back to it.
            const int height = 1 + random.bounded(400);
            // setHeight returns the change in height. A row of 30 set to 100 returns 70, checked
            // against the plain value before it is overwritten.
            EXPECT_EQ(offsets.setHeight(row, height, true), height - plain[static_cast<size_t>(row)]);
            plain[static_cast<size_t>(row)] = height;
        }
        ASSERT_EQ(offsets.count(), static_cast<int>(plain.size()));
        qint64 top = 0;
        // The stride 1 + count/40 samples about forty rows per step, always including row 0. With
        // 200 rows the stride is 6 and rows 0, 6, 12 and so on are checked.
        for (int row = 0; row < offsets.count(); row += 1 + offsets.count() / 40) {
            // The top is summed afresh for each sampled row, so drift inside RowOffsets cannot
            // hide behind a running total.
            top = std::accumulate(plain.begin(), plain.begin() + row, qint64(0));
            ASSERT_EQ(offsets.top(row), top) << "step " << step << " row " << row;
            // A row's first and last offsets must both map back to it, which pins the boundaries
            // between neighbours.
            ASSERT_EQ(offsets.rowAt(top), row);
            ASSERT_EQ(offsets.rowAt(top + plain[static_cast<size_t>(row)] - 1), row);
        }
        ASSERT_EQ(offsets.total(), std::accumulate(plain.begin(), plain.end(), qint64(0)));
    }
    // Offsets above the start clamp to row 0, or to -1 when the list is empty.
    EXPECT_EQ(offsets.rowAt(-5), offsets.count() > 0 ? 0 : -1);
    // Offsets past the end clamp to the last row, which is -1 for an empty list.
    EXPECT_EQ(offsets.rowAt(offsets.total() + 100), offsets.count() - 1);
}

// The id and cloud id both derive from `number`, which is how rowOf finds a take again after rows
// shift. Each number adds one second to the time, so takes sort in number order.
Recording take(int number, const QString& text) {
    const QString id = QStringLiteral("take-%1").arg(number);
    const QDateTime at = QDateTime(QDate(2026, 12, 1), QTime(8, 0)).addSecs(number);
    return Recording{RecordingId(id), CloudRecordingId(id), AppSessionId(1),
                     QStringLiteral("model"), text, std::nullopt, RecordingStatus::waiting, RecordingFileType::flac,
                     std::chrono::seconds(3), at, at};
}

// A list of `count` takes, every seventh one several lines long, in a window of a usual size.
class HistoryListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every take whose number is divisible by 7 repeats its sentence eight times, so it wraps
        // into several lines at the window's width.
        for (int i = 0; i < 2000; ++i) {
            takes << take(i, i % 7 == 0 ? QStringLiteral("ein etwas längerer Satz %1 ").arg(i).repeated(8)
                                        : QStringLiteral("Aufnahme %1").arg(i));
        }
        model.setRecordings(takes);
        // The view is a child of the window, which owns and deletes it.
        view = new HistoryListView(&model, &window);
        window.resize(450, 600);
        view->resize(window.size());
        window.show();
        // Showing and the first layout happen in queued events, so they are run before any test
        // reads a row's place.
        drainEvents();
    }
    // Searches by id, because inserts and removals change which row a take sits in. Returns an
    // invalid index when the take is absent.
    QModelIndex rowOf(int number) const {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.recordingAt(row).id.value() == QStringLiteral("take-%1").arg(number)) {
                return model.index(row);
            }
        }
        return {};
    }
    // Starts at the row under the top edge and walks down. Each row must begin exactly where the
    // one above ended and be as tall as its card plus spacing, and hit testing at its centre must
    // find it.
    void expectRowsTileTheViewport() {
        // x = 10 lies inside the row, and y = 0 is the viewport's top edge.
        const QModelIndex first = view->indexAt(QPoint(10, 0));
        ASSERT_TRUE(first.isValid());
        int top = view->visualRect(first).top();
        // The first row may be partly scrolled above the edge, so its top can be negative.
        EXPECT_LE(top, 0);
        // The walk stops at the first row that starts below the viewport.
        for (int row = first.row(); row < model.rowCount() && top < view->viewport()->height(); ++row) {
            const QRect rect = view->visualRect(model.index(row));
            EXPECT_EQ(rect.top(), top) << "row " << row << " does not start where the one above ends";
            EXPECT_EQ(rect.height(),
                      RecordingCardStyle::cardHeight(model.index(row).data().toString(), view->font(),
                                                     view->viewport()->width()) +
                          RecordingCardStyle::spacingBelow)
                << "row " << row;
            EXPECT_EQ(view->indexAt(rect.center()), model.index(row));
            // QRect::bottom() is top + height - 1, so the next row must start one pixel lower.
            top = rect.bottom() + 1;
        }
    }

    QWidget window;
    RecordingListModel model;
    QList<Recording> takes;
    // Not owned here; the window deletes the view.
    HistoryListView* view = nullptr;
};

TEST_F(HistoryListViewTest, OpensAtTheNewestTakeAndFollowsNewOnes) {
    EXPECT_TRUE(view->isAtBottom());
    const QRect newest = view->visualRect(model.index(model.rowCount() - 1));
    // Opening at the bottom puts the newest row's last pixel on the viewport's last pixel.
    EXPECT_EQ(newest.bottom(), view->viewport()->height() - 1);
    expectRowsTileTheViewport();
    // Only rows near the view should be measured on opening; the rest of the 2000 keep their
    // estimates.
    EXPECT_LT(view->delegate()->measuredHeights(), 100) << "opening measured rows far out of view";

    // The whole list is handed over again with one long take appended, and the view must follow it
    // down.
    takes << take(5000, QStringLiteral("neu und lang ").repeated(20));
    model.setRecordings(takes);
    drainEvents();
    EXPECT_TRUE(view->isAtBottom());
    EXPECT_EQ(view->visualRect(model.index(model.rowCount() - 1)).bottom(), view->viewport()->height() - 1);
    expectRowsTileTheViewport();
}

// The row at the top edge stays exactly where it is whatever happens elsewhere in the list.
TEST_F(HistoryListViewTest, ShownRowsStayPutWhileRowsAboveAndBelowChange) {
    // Puts take 1000 at the top edge, far from both ends of the list.
    view->scrollTo(rowOf(1000), QAbstractItemView::PositionAtTop);
    // The current take is the one in view, so the list taking the focus does not scroll to another.
    view->setCurrentIndex(rowOf(1000));
    drainEvents();
    const int shownTop = view->visualRect(rowOf(1000)).top();
    // The later comparisons only mean something if the row really starts at 0.
    ASSERT_EQ(shownTop, 0);
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // Each change edits `takes` in place and builds on the ones before it. The whole list is then
    // set on the model again.
    const std::vector<Change> changes{
        {"takes inserted above", [&] { takes.insert(10, take(9001, QStringLiteral("oben ").repeated(60)));
                                       takes.insert(11, take(9002, QStringLiteral("oben"))); }},
        {"takes removed above", [&] { takes.remove(3, 4); }},
        {"a take above gets a long text", [&] { takes[500].editedText = QStringLiteral("lang ").repeated(90); }},
        {"takes inserted below", [&] { takes.insert(1500, take(9003, QStringLiteral("unten"))); }},
        {"takes removed below", [&] { takes.remove(1700, 20); }},
        {"the newest take removed", [&] { takes.removeLast(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        model.setRecordings(takes);
        drainEvents();
        EXPECT_EQ(view->visualRect(rowOf(1000)).top(), shownTop);
        // Asking for a row above the view measures it; the rows in view must not move for that either.
        view->visualRect(model.index(3));
        view->visualRect(rowOf(0));
        EXPECT_EQ(view->visualRect(rowOf(1000)).top(), shownTop);
        // Take 1000 staying at the top keeps the view away from the bottom after every change.
        EXPECT_FALSE(view->isAtBottom());
        expectRowsTileTheViewport();
    }
}

TEST_F(HistoryListViewTest, RowsFollowTheWidthAndTheFontAlsoOutOfView) {
    // Row 0 is take 0, one of the long takes, and it sits far above the view, which opened at the
    // bottom.
    const int wide = view->visualRect(model.index(0)).height();
    // The narrower window wraps the long text into more lines, so even this unseen row must grow.
    window.resize(260, 600);
    view->resize(window.size());
    drainEvents();
    EXPECT_GT(view->visualRect(model.index(0)).height(), wide) << "a long row far above the view";
    expectRowsTileTheViewport();
    QFont wider = view->font();
    // Three pixels of extra spacing per letter widen the text enough to add lines.
    wider.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    const int before = view->visualRect(model.index(0)).height();
    view->setFont(wider);
    drainEvents();
    EXPECT_GT(view->visualRect(model.index(0)).height(), before) << "a long row far above the view";
    // A view that was at the bottom stays there through both width and font changes.
    EXPECT_TRUE(view->isAtBottom());
    expectRowsTileTheViewport();
}

// Each key from the newest take (or from the row it reached) lands on the row a reader expects, and the
// view scrolls to show it.
TEST_F(HistoryListViewTest, KeysWalkToTheRightRows) {
    // Key clicks go to the widget under test; focus also keeps the current row from being moved by
    // a later focus change.
    view->setFocus();
    const int last = model.rowCount() - 1;
    view->setCurrentIndex(model.index(last));
    // The row a page away from `from`: the furthest whose top is within one viewport height.
    const auto pageAway = [&](int from, int direction) {
        const int height = view->viewport()->height();
        const int origin = view->visualRect(model.index(from)).top();
        int row = from;
        while (row + direction >= 0 && row + direction <= last &&
               qAbs(view->visualRect(model.index(row + direction)).top() - origin) <= height) {
            row += direction;
        }
        return row;
    };
    struct Press {
        Qt::Key key;
        std::function<int(int)> expected;
    };
    // Presses run in order, and each expected row is computed from the row the previous press
    // reached.
    const std::vector<Press> presses{
        {Qt::Key_Up, [](int from) { return from - 1; }},
        {Qt::Key_Up, [](int from) { return from - 1; }},
        {Qt::Key_Down, [](int from) { return from + 1; }},
        {Qt::Key_PageUp, [&](int from) { return pageAway(from, -1); }},
        {Qt::Key_PageUp, [&](int from) { return pageAway(from, -1); }},
        {Qt::Key_PageDown, [&](int from) { return pageAway(from, 1); }},
        {Qt::Key_Home, [](int) { return 0; }},
        {Qt::Key_Up, [](int) { return 0; }},
        {Qt::Key_PageDown, [&](int from) { return pageAway(from, 1); }},
        {Qt::Key_End, [&](int) { return last; }},
        {Qt::Key_Down, [&](int) { return last; }},
    };
    for (const Press& press : presses) {
        const int from = view->currentIndex().row();
        // The expectation is computed before the press, because pageAway reads row positions that
        // change once the view scrolls.
        const int expected = press.expected(from);
        SCOPED_TRACE(QKeySequence(press.key).toString().toStdString() + " from row " + std::to_string(from));
        QTest::keyClick(view, press.key);
        drainEvents();
        EXPECT_EQ(view->currentIndex().row(), expected);
        // The whole current row, not just part of it, must lie inside the viewport.
        EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(view->currentIndex())))
            << "the current row is out of view";
    }
}

} // namespace
