#pragma once

#include <QCoreApplication>

#include "orvel_utils/data_subject/subscription.h"
#include "talvo_app/pages/history/recording_list_model.h"
#include "talvo_app/pages/history/row_offsets.h"
#include "talvo_db/app/app_database.h"

#include <QHash>
#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <memory>
#include <optional>

class QLabel;
class QStackedLayout;

namespace talvo {

class RecordingTile;

// Paints one take as a card; only the row under the pointer is a live widget. A row's height is asked
// whenever it comes into view or its place moves, so heights are measured once per take, text and width,
// and kept until the font changes. Two widths are kept per take: the list lays out with and without its
// scroll bar when it appears or goes.
class RecordingTileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void forgetHeights() { heights_.clear(); }
    void forgetHeight(const QString& recordingId) { heights_.remove(recordingId); }
    // How many row heights were measured rather than taken from those kept.
    qint64 measuredHeights() const { return measured_; }

private:
    struct Height {
        QString source; // the take's text as stored
        int widths[2] = {-1, -1};
        int heights[2] = {0, 0};
        int newer = 0;
    };
    mutable QHash<QString, Height> heights_;
    mutable qint64 measured_ = 0;
};

// The takes, oldest at the top and the newest at the bottom, in a column of at most 800 pixels. Thousands
// of takes cost one painted row each; the row under the pointer becomes a RecordingTile with its pop-ups.
// With fewer takes than fit, they sit at the bottom. Return copies the current take, Delete deletes it.
//
// The rows are laid out here rather than by QListView, whose layout visits every row after each write:
// row tops come from RowOffsets, only rows that come into view (or whose place is asked) are measured,
// the rest keep an estimate. The view holds on to the row at its top edge (or to the bottom while the
// newest take is in view), so rows measured, added or removed above it do not move what is shown.
class HistoryListView : public QListView {
    Q_OBJECT

public:
    static constexpr int maxWidth = 800;
    static constexpr int inset = 16;
    static constexpr int gap = 16;

    explicit HistoryListView(RecordingListModel* model, QWidget* parent = nullptr);

    RecordingTile* hoveredTile() const;
    // Shows the live tile for a row, as the pointer entering it does.
    RecordingTile* hoverRow(int row);
    bool isAtBottom() const;
    // Brings the newest take into view and keeps it there as takes are added.
    void showNewest();
    RecordingTileDelegate* delegate() const { return delegate_; }

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    void reset() override;

protected:
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void placeContent();
    void placeRows();
    void dropTile();
    void takesChanged(int first, int last);
    // Starts over with estimates when the rows' width changed since they were measured.
    void followWidth() const;
    int estimatedHeight() const;
    // Measures `row` if its height is only an estimate; keeps the shown rows in place if it lies above them.
    void measure(int row, bool keepInPlace = true) const;
    // Measures the rows from the top edge down to the bottom edge; true when a height changed.
    bool measureRowsInView(bool keepInPlace) const;
    // Sets the scroll range and puts the held row (or the bottom) back in place.
    void restoreAnchor() const;
    void holdTopRow();

    RecordingListModel* model_;
    RecordingTileDelegate* delegate_;
    QPersistentModelIndex tileIndex_;
    mutable RowOffsets rows_;
    mutable int layoutWidth_ = -1;
    mutable int estimate_ = -1;
    // The row at the top edge and how far it is scrolled past; unused while following the bottom.
    int anchorRow_ = 0;
    int anchorOffset_ = 0;
    bool followBottom_ = true;
    mutable bool adjusting_ = false;
    bool placing_ = false;
    bool placementQueued_ = false;
};

// The history list: all takes, or those of one app session. "Keine Aufnahmen gefunden." until the first
// list arrives and whenever it is empty.
class HistorySliverList : public QWidget {
    Q_OBJECT

public:
    static QString emptyText() {
        return QCoreApplication::translate("HistorySliverList", "Keine Aufnahmen gefunden.");
    }

    // `parent` must sit below the signed-in core's providers.
    HistorySliverList(std::optional<AppSessionId> sessionId, QWidget* parent);
    HistorySliverList(std::optional<AppSessionId> sessionId, std::shared_ptr<AppDatabase> database,
                      QWidget* parent = nullptr);

    RecordingListModel* model() const { return model_; }
    HistoryListView* view() const { return view_; }
    bool showsEmptyText() const;
    void setEmptyText(const QString& text);

private:
    void showRecordings(const RecordingFeedChange& change);

    RecordingListModel* model_;
    HistoryListView* view_;
    QLabel* empty_;
    QStackedLayout* stack_;
    orvel::Subscription subscription_;
};

} // namespace talvo
