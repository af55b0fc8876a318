/*
 * Implements the history list as a QListView with its own row layout. rows_ holds one height per
 * row and answers top, total and rowAt. Every row starts at a one-line estimate, and only rows
 * that come into view are measured through the delegate. The scroll position is held either as
 * "follow the bottom" or as an anchor row plus an offset: placeRows measures the rows to be shown,
 * restoreAnchor then sets the scroll range and value from that state, and user scrolling updates
 * the anchor through holdTopRow. Hovering a row places a live RecordingTile over it.
 * HistorySliverList stacks an empty label over this view and feeds the model from the database's
 * recording stream.
 */
#include "talvo_app/pages/history/history_sliver_list.h"

#include "orvel_components/base/other/hover_popup2.h"
#include "orvel_components/themes/app_theme.h"
#include "talvo_app/actions/recording_actions.h"
#include "talvo_app/blocs/dictation/dictation_bloc.h"
#include "talvo_app/pages/history/history_accessible.h"
#include "talvo_app/pages/history/recording_tile.h"
#include "talvo_db/app/dao/recordings_dao.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>

namespace talvo {

namespace {
// Rows span the whole viewport, so a view's viewport width is used; without a view, the option's
// own rectangle is used.
int columnWidth(const QStyleOptionViewItem& option, const QModelIndex& index) {
    Q_UNUSED(index);
    if (auto view = qobject_cast<const QAbstractItemView*>(option.widget)) {
        return view->viewport()->width();
    }
    return option.rect.width();
}
} // namespace

// The card is shortened by spacingBelow, which leaves the gap that sizeHint added. The focus ring
// is drawn only when this row has focus and the view itself has focus.
void RecordingTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QWidget* view = option.widget;
    const auto& theme = orvel::AppTheme::of(view);
    QRect card = option.rect;
    card.setBottom(card.bottom() - RecordingCardStyle::spacingBelow);
    const bool focused = (option.state & QStyle::State_HasFocus) && view && view->hasFocus();
    RecordingCardStyle::paint(
        *painter, card,
        RecordingCardStyle::timeText(index.data(RecordingListModel::CreatedAtRole).toDateTime()),
        index.data(Qt::DisplayRole).toString(), option.font, false, focused, theme.isDark(), theme.card,
        option.palette.color(QPalette::WindowText));
}

// Heights are cached per recording id for two widths. The newer slot is tried first, and a miss
// overwrites the older slot and makes it the newer one. For example, after measuring at 600 and
// then at 400, switching back and forth costs nothing; measuring at 500 then replaces the 600
// entry.
QSize RecordingTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = columnWidth(option, index);
    // Read from the model itself: this runs for every row on every layout, and going through QVariant
    // roles cost more than the look-up.
    const auto* model = dynamic_cast<const RecordingListModel*>(index.model());
    if (!model) {
        return {};
    }
    const Recording& recording = model->recordingAt(index.row());
    const QString source = RecordingActions::text(recording);
    Height& kept = heights_[recording.id.value()];
    // A cheap pointer comparison goes first, so an unchanged shared string matches without
    // comparing characters. A changed text clears both slots.
    const bool sameText = (kept.source.constData() == source.constData() && kept.source.size() == source.size()) ||
                          kept.source == source;
    if (!sameText) {
        kept = Height{source};
    }
    for (int slot : {kept.newer, 1 - kept.newer}) {
        if (kept.widths[slot] == width) {
            return QSize(width, kept.heights[slot]);
        }
    }
    // Counts only cache misses, that is, real measurements.
    ++measured_;
    kept.newer = 1 - kept.newer;
    kept.widths[kept.newer] = width;
    // The height comes from the displayed text, while the cache entry is keyed by the raw text
    // read above.
    kept.heights[kept.newer] =
        RecordingCardStyle::cardHeight(RecordingActions::displayedText(recording), option.font, width) +
        RecordingCardStyle::spacingBelow;
    return QSize(width, kept.heights[kept.newer]);
}

HistoryListView::HistoryListView(RecordingListModel* model, QWidget* parent) : QListView(parent), model_(model) {
    // Rows named by their text with the hover actions, in place of QListView's selectable cells.
    static const bool accessible = [] {
        QAccessible::installFactory(&HistoryListAccessible::create);
        return true;
    }();
    Q_UNUSED(accessible);
    setModel(model);
    delegate_ = new RecordingTileDelegate(this);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setSpacing(0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    // Every row starts at the one-line estimate.
    rows_.reset(model_->rowCount(), estimatedHeight());
    // Setting the scroll mode above scrolled to the first row; a list opens at the newest take.
    followBottom_ = true;

    connect(this, &QAbstractItemView::entered, this, [this](const QModelIndex& index) { hoverRow(index.row()); });
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { takesChanged(from.row(), to.row()); });
    // rows_ itself is rebuilt in reset().
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { delegate_->forgetHeights(); });
    // Pop-ups float over the window: scrolling leaves them behind, so the live tile goes with them.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { dropTile(); });
}

RecordingTile* HistoryListView::hoveredTile() const {
    return tileIndex_.isValid() ? qobject_cast<RecordingTile*>(indexWidget(tileIndex_)) : nullptr;
}

// At most one tile exists: the same row reuses its tile, and any other row first drops the old
// one. Returns the tile, or null.
RecordingTile* HistoryListView::hoverRow(int row) {
    const QModelIndex index = model_->index(row);
    if (!index.isValid() || model_->isPlaceholder(row)) {
        // A take still loading has nothing to act on yet.
        dropTile();
        return nullptr;
    }
    if (tileIndex_ == index) {
        if (auto tile = hoveredTile()) {
            return tile;
        }
    }
    dropTile();
    auto tile = new RecordingTile(model_->recordingAt(row));
    tileIndex_ = index;
    setIndexWidget(index, tile);
    // Placed now rather than at the view's next layout, so the pop-ups open at the right place.
    tile->setGeometry(visualRect(index));
    // The tile appears under a pointer that is already there; tell its pop-ups so.
    const QPoint local = tile->hover()->mapFromGlobal(QCursor::pos());
    if (tile->hover()->rect().contains(local)) {
        // Qt sends an enter event only when the pointer crosses a boundary, so one is sent by hand
        // here.
        QEnterEvent enter(local, local, QCursor::pos());
        QCoreApplication::sendEvent(tile->hover(), &enter);
    }
    return tile;
}

void HistoryListView::dropTile() {
    if (auto tile = hoveredTile()) {
        // The view deletes the tile later; its pop-ups must not linger until then.
        for (QWidget* popup : {tile->hover()->firstPopup(), tile->hover()->secondPopup()}) {
            if (popup) {
                popup->hide();
            }
        }
        setIndexWidget(tileIndex_, nullptr);
    }
    tileIndex_ = QPersistentModelIndex();
}

// This is also true when nothing scrolls, because then the maximum is 0.
bool HistoryListView::isAtBottom() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

void HistoryListView::showNewest() {
    followBottom_ = true;
    placeRows();
}

// When the width changes, the estimate is recomputed on next use, and every row is flagged as
// estimated while keeping its old height.
void HistoryListView::followWidth() const {
    const int width = viewport()->width();
    if (width != layoutWidth_) {
        // Heights kept from the old width stay as estimates until their rows are measured again.
        layoutWidth_ = width;
        estimate_ = -1;
        rows_.markAllEstimated();
    }
}

int HistoryListView::estimatedHeight() const {
    // The estimate is a one-line card plus its spacing. qMax(1, …) keeps a zero width, as before
    // the first show, away from the measurement.
    if (estimate_ < 0) {
        estimate_ = RecordingCardStyle::cardHeight(QStringLiteral("x"), font(), qMax(1, viewport()->width())) +
                    RecordingCardStyle::spacingBelow;
    }
    return estimate_;
}

// keepInPlace: when the height changes for a row above the anchor, or while following the bottom,
// the scroll value is corrected so the content does not jump. For example, with the anchor at row
// 10, offset 5, if row 3 grows by 20, row 10 moves 20 down, and restoreAnchor raises the value by
// 20.
void HistoryListView::measure(int row, bool keepInPlace) const {
    followWidth();
    if (rows_.isMeasured(row)) {
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int height = delegate_->sizeHint(option, model_->index(row)).height();
    const int grown = rows_.setHeight(row, height, true);
    if (grown != 0 && keepInPlace && (followBottom_ || row < anchorRow_)) {
        restoreAnchor();
    }
}

// Measures from the row at the top of the viewport until a row starts below its bottom edge.
// Returns whether the total height changed.
bool HistoryListView::measureRowsInView(bool keepInPlace) const {
    followWidth();
    const qint64 before = rows_.total();
    const qint64 top = verticalScrollBar()->value();
    const qint64 bottom = top + viewport()->height();
    for (int row = qMax(0, rows_.rowAt(top)); row < rows_.count() && rows_.top(row) < bottom; ++row) {
        measure(row, keepInPlace);
    }
    return rows_.total() != before;
}

// adjusting_ keeps scrollContentsBy from treating this move as a user scroll that resets the
// anchor. It is saved and restored so nested calls work. With a total of 1200 and a page of 500,
// the range is 0..700, and following the bottom sets 700.
void HistoryListView::restoreAnchor() const {
    const bool wasAdjusting = adjusting_;
    adjusting_ = true;
    QScrollBar* bar = verticalScrollBar();
    const int page = viewport()->height();
    const int maximum = static_cast<int>(qMax<qint64>(0, rows_.total() - page));
    bar->setPageStep(page);
    bar->setSingleStep(qMax(1, estimatedHeight() / 2));
    bar->setRange(0, maximum);
    if (followBottom_) {
        bar->setValue(maximum);
    } else if (anchorRow_ < rows_.count()) {
        bar->setValue(static_cast<int>(qBound(qint64(0), rows_.top(anchorRow_) + anchorOffset_, qint64(maximum))));
    }
    adjusting_ = wasAdjusting;
}

// Turns the scroll value into an anchor: with rows 100 high, a value of 250 gives row 2 with
// offset 50. Being at the maximum switches on follow-bottom, so new takes stay in view.
void HistoryListView::holdTopRow() {
    const int value = verticalScrollBar()->value();
    anchorRow_ = qMax(0, rows_.rowAt(value));
    anchorOffset_ = static_cast<int>(value - rows_.top(anchorRow_));
    followBottom_ = value >= verticalScrollBar()->maximum();
}

void HistoryListView::placeRows() {
    // Cleared first, so a call already queued by paintEvent finds nothing left to do.
    placementQueued_ = false;
    if (rows_.count() != model_->rowCount()) {
        // Only a change this view was not told about gets here; start over rather than show wrong rows.
        rows_.reset(model_->rowCount(), estimatedHeight());
    }
    followWidth();
    if (followBottom_) {
        qint64 covered = 0;
        // Measures upward from the last row until the rows cover the viewport.
        for (int row = rows_.count() - 1; row >= 0 && covered < viewport()->height(); --row) {
            measure(row);
            covered += rows_.height(row);
        }
    } else {
        // Clamps an anchor left past the end by removals; it becomes -1 when the list is empty.
        anchorRow_ = qMin(anchorRow_, rows_.count() - 1);
        const qint64 bottom = (anchorRow_ >= 0 ? rows_.top(anchorRow_) : 0) + anchorOffset_ + viewport()->height();
        for (int row = qMax(0, anchorRow_); row < rows_.count() && rows_.top(row) < bottom; ++row) {
            measure(row);
        }
    }
    restoreAnchor();
    if (!followBottom_ && isAtBottom()) {
        // Fewer rows below the held one than fill the view: the rows above come into view instead.
        holdTopRow();
        if (measureRowsInView(true)) {
            restoreAnchor();
        }
    }
}

void HistoryListView::doItemsLayout() {
    // QListView's own layout visits every row; the rows are placed in updateGeometries instead.
    QAbstractItemView::doItemsLayout();
}

// The estimate is computed again, every row restarts at it, and the list reopens at the newest
// take.
void HistoryListView::reset() {
    QListView::reset();
    estimate_ = -1;
    rows_.reset(model_->rowCount(), estimatedHeight());
    followBottom_ = true;
}

// The margins come first because they set the viewport width the rows are measured at; the rows
// are placed next, and only then does the base class update.
void HistoryListView::updateGeometries() {
    placeContent();
    placeRows();
    QAbstractItemView::updateGeometries();
}

void HistoryListView::resizeEvent(QResizeEvent* event) {
    // Not QListView's: it lays every row out again a tenth of a second later.
    QAbstractItemView::resizeEvent(event);
}

void HistoryListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        delegate_->forgetHeights();
        layoutWidth_ = -1;
        scheduleDelayedItemsLayout();
    }
    QListView::changeEvent(event);
}

void HistoryListView::placeContent() {
    // placing_ keeps a nested call from running while the margins are being changed.
    if (placing_) {
        return;
    }
    placing_ = true;
    const QMargins current = viewportMargins();
    // The full width is recovered by adding back the current margins. With full 1000, maxWidth 700
    // and inset 8, the column is 700, the left margin is 150 + 8 = 158, and the right margin is
    // 1000 − 158 − 684 = 158.
    const int full = viewport()->width() + current.left() + current.right();
    const int column = qMin(full, maxWidth);
    const int left = (full - column) / 2 + inset;
    const int right = full - left - (column - 2 * inset);
    // The list's own height: the viewport's is clamped at zero once the margins exceed a shrinking list.
    const int available = contentsRect().height();
    if (left != current.left() || right != current.right()) {
        // The width first: the rows below are measured at it.
        setViewportMargins(left, current.top(), right, gap);
    }
    // Only as many rows as can fit are measured, so a long history costs no more than a screenful.
    qint64 content = 0;
    for (int row = rows_.count() - 1; row >= 0 && content < available; --row) {
        measure(row);
        content += rows_.height(row);
    }
    // Laid out from the bottom: a short history sits just above the bottom edge.
    const int top = static_cast<int>(qMax<qint64>(gap, available - gap - content));
    const QMargins wanted(left, top, right, gap);
    if (wanted != viewportMargins()) {
        setViewportMargins(wanted);
    }
    placing_ = false;
}

QRect HistoryListView::visualRect(const QModelIndex& index) const {
    // A row beyond rows_ gives an empty rectangle.
    if (!index.isValid() || index.model() != model_ || index.row() >= rows_.count()) {
        return {};
    }
    // Measuring here gives true heights to every row Qt asks about, for example when hovering or
    // in scrollTo.
    measure(index.row());
    const qint64 top = rows_.top(index.row()) - verticalScrollBar()->value();
    return QRect(0, static_cast<int>(top), viewport()->width(), rows_.height(index.row()));
}

QModelIndex HistoryListView::indexAt(const QPoint& point) const {
    // This is a content coordinate: the viewport y plus the scroll value.
    const qint64 y = point.y() + static_cast<qint64>(verticalScrollBar()->value());
    if (point.x() < 0 || point.x() >= viewport()->width() || y < 0 || y >= rows_.total()) {
        return {};
    }
    return model_->index(rows_.rowAt(y));
}

int HistoryListView::verticalOffset() const { return verticalScrollBar()->value(); }

// With EnsureVisible, a row above the view is aligned at its top and a row below at its bottom,
// but a row taller than the page keeps its top visible. With page 500, top 900, bottom 1600 and
// value 0, the result is min(900, 1100) = 900.
void HistoryListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.row() >= rows_.count()) {
        return;
    }
    measure(index.row());
    const int page = viewport()->height();
    const qint64 top = rows_.top(index.row());
    const qint64 bottom = top + rows_.height(index.row());
    const qint64 value = verticalScrollBar()->value();
    qint64 wanted = value;
    switch (hint) {
    case PositionAtTop:
        wanted = top;
        break;
    case PositionAtBottom:
        wanted = bottom - page;
        break;
    case PositionAtCenter:
        wanted = (top + bottom - page) / 2;
        break;
    case EnsureVisible:
        if (top < value) {
            wanted = top;
        } else if (bottom > value + page) {
            wanted = qMin(top, bottom - page);
        }
        break;
    }
    verticalScrollBar()->setValue(static_cast<int>(qBound(qint64(0), wanted, qint64(verticalScrollBar()->maximum()))));
}

// A scroll not made by restoreAnchor comes from the user, so the anchor follows it.
void HistoryListView::scrollContentsBy(int dx, int dy) {
    viewport()->scroll(dx, dy);
    if (!adjusting_) {
        holdTopRow();
    }
}

void HistoryListView::paintEvent(QPaintEvent* event) {
    // Not scrolled while painting: the rows below the top edge are measured and the scroll range follows
    // in the next turn of the event loop.
    if (measureRowsInView(false) && !placementQueued_) {
        // Rows that came into view were taller or shorter than estimated: the scroll range follows.
        placementQueued_ = true;
        // Runs after painting has finished. The flag keeps several paints from queueing more than
        // one call.
        QTimer::singleShot(0, this, [this] {
            if (placementQueued_) {
                placeRows();
            }
        });
    }
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    const qint64 value = verticalScrollBar()->value();
    const QRect area = event->rect();
    // Painting starts at the row at the top of the exposed area and stops at the first row that
    // starts below it.
    for (int row = qMax(0, rows_.rowAt(value + area.top())); row < rows_.count(); ++row) {
        const qint64 top = rows_.top(row) - value;
        if (top > area.bottom()) {
            break;
        }
        const QModelIndex index = model_->index(row);
        QStyleOptionViewItem rowOption = option;
        rowOption.rect = QRect(0, static_cast<int>(top), viewport()->width(), rows_.height(row));
        if (index == current) {
            rowOption.state |= QStyle::State_HasFocus;
        }
        delegate_->paint(&painter, rowOption, index);
    }
}

// Up and down move by one row. A page move goes by one viewport height measured from the current
// row, and always by at least one row.
QModelIndex HistoryListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    Q_UNUSED(modifiers);
    const int last = rows_.count() - 1;
    if (last < 0) {
        return {};
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        return model_->index(action == MoveHome ? 0 : last);
    }
    const int row = current.row();
    const int page = viewport()->height();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        return model_->index(qMax(0, row - 1));
    case MoveDown:
    case MoveNext:
        return model_->index(qMin(last, row + 1));
    case MoveHome:
        return model_->index(0);
    case MoveEnd:
        return model_->index(last);
    case MovePageUp: {
        measure(row);
        // Targets the row at the current row's bottom minus one page. With bottom 1600 and page
        // 500, that is the row at 1100, but at most row − 1.
        const int target = rows_.rowAt(rows_.top(row) + rows_.height(row) - page);
        return model_->index(qMax(0, qMin(target, row - 1)));
    }
    case MovePageDown: {
        measure(row);
        // With the current row's top at 1000 and page 500, this targets the row at 1500, but at
        // least row + 1.
        const int target = rows_.rowAt(rows_.top(row) + page);
        return model_->index(qMin(last, qMax(target, row + 1)));
    }
    default:
        return current;
    }
}

void HistoryListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
    const qint64 value = verticalScrollBar()->value();
    const QRect area = rect.normalized();
    // A rectangle that lies wholly outside the content selects nothing.
    if (rows_.count() == 0 || area.bottom() + value < 0 || area.top() + value >= rows_.total()) {
        return;
    }
    const int first = rows_.rowAt(area.top() + value);
    const int last = rows_.rowAt(area.bottom() + value);
    selectionModel()->select(QItemSelection(model_->index(first), model_->index(last)), flags);
}

QRegion HistoryListView::visualRegionForSelection(const QItemSelection& selection) const {
    const qint64 value = verticalScrollBar()->value();
    const int firstShown = qMax(0, rows_.rowAt(value));
    const int lastShown = qMax(0, rows_.rowAt(value + viewport()->height()));
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        // Each range is clipped to the rows currently shown, and its height runs from the first
        // row's top to the top of the row after the last.
        const int first = qMax(range.top(), firstShown);
        const int last = qMin(range.bottom(), lastShown);
        if (first <= last) {
            region += QRect(0, static_cast<int>(rows_.top(first) - value), viewport()->width(),
                            static_cast<int>(rows_.top(last + 1) - rows_.top(first)));
        }
    }
    return region;
}

void HistoryListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    // New rows start at the estimate. An insertion at or above the anchor shifts it, so the same
    // take stays in view.
    rows_.insert(start, end - start + 1, estimatedHeight());
    if (!followBottom_ && start <= anchorRow_) {
        anchorRow_ += end - start + 1;
    }
    QAbstractItemView::rowsInserted(parent, start, end);
    scheduleDelayedItemsLayout();
}

void HistoryListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    for (int row = start; row <= end; ++row) {
        // Cached heights are dropped by id while the rows are still in the model.
        delegate_->forgetHeight(model_->recordingAt(row).id.value());
    }
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    rows_.remove(start, end - start + 1);
    // Rows removed below the anchor shift it up. An anchor inside the removed range moves to its
    // start with offset 0.
    if (!followBottom_) {
        if (anchorRow_ > end) {
            anchorRow_ -= end - start + 1;
        } else if (anchorRow_ >= start) {
            anchorRow_ = start;
            anchorOffset_ = 0;
        }
    }
    scheduleDelayedItemsLayout();
}

void HistoryListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                  const QList<int>& roles) {
    // Not QListView's, which tells its own layout. setIndexWidget calls this too, so what follows a
    // changed take is done on the model's signal.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

// Changed rows keep their old height but count as estimated. A live tile over a changed row is
// rebuilt so it shows the new take.
void HistoryListView::takesChanged(int first, int last) {
    for (int row = first; row <= last && row < rows_.count(); ++row) {
        // The old height stands in until the row is measured again.
        rows_.setHeight(row, rows_.height(row), false);
    }
    if (tileIndex_.isValid() && tileIndex_.row() >= first && tileIndex_.row() <= last) {
        const int row = tileIndex_.row();
        dropTile();
        hoverRow(row);
    }
    scheduleDelayedItemsLayout();
}

void HistoryListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Not QListView's, which asks its own layout for the row's number.
    QAbstractItemView::currentChanged(current, previous);
    // The focus event names the current row as its child, which the screen reader resolves through
    // HistoryListAccessible's children.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
}

// A take that is still loading ignores Return, Enter and Delete. Other keys go to QListView, which
// moves through moveCursor.
void HistoryListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    if (current.isValid() && model_->isPlaceholder(current.row()) &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Delete)) {
        return;
    }
    if (current.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        RecordingActions::copyToClipboard(model_->recordingAt(current.row()));
        return;
    }
    if (current.isValid() && event->key() == Qt::Key_Delete) {
        RecordingTile::deleteWithConfirmation(this, model_->recordingAt(current.row()));
        return;
    }
    QListView::keyPressEvent(event);
}

// The database is taken from the DictationBloc found from the parent.
HistorySliverList::HistorySliverList(std::optional<AppSessionId> sessionId, QWidget* parent)
    : HistorySliverList(std::move(sessionId), DictationBloc::of(parent)->database(), parent) {}

HistorySliverList::HistorySliverList(std::optional<AppSessionId> sessionId, std::shared_ptr<AppDatabase> database,
                                     QWidget* parent)
    : QWidget(parent), model_(new RecordingListModel(this)) {
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    empty_ = new QLabel(emptyText());
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    stack_->addWidget(empty_);
    view_ = new HistoryListView(model_);
    // A Tab stop of its own (Return copies, Delete deletes the current take): a screen reader names it.
    view_->setAccessibleName(QCoreApplication::translate("HistorySliverList", "Aufnahmen"));
    stack_->addWidget(view_);
    stack_->setCurrentWidget(empty_);
    // Each change from the recording stream goes to showRecordings.
    subscription_ = database->recordingsDao()->streamRecordingChanges(sessionId).listen(
        [this](const RecordingFeedChange& change) { showRecordings(change); });
}

bool HistorySliverList::showsEmptyText() const { return stack_->currentWidget() == empty_; }

void HistorySliverList::setEmptyText(const QString& text) {
    empty_->setText(text);
}

// The first change after loading scrolls to the newest take. An empty model shows the label
// instead of the list.
void HistorySliverList::showRecordings(const RecordingFeedChange& change) {
    const bool first = !model_->isLoaded();
    model_->applyFeedChange(change);
    stack_->setCurrentWidget(model_->rowCount() == 0 ? static_cast<QWidget*>(empty_) : view_);
    if (first) {
        view_->showNewest();
    }
}

} // namespace talvo
