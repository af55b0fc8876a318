#include "talvo_app/pages/history/history_sliver_list.h"

#include "orvel_components/base/other/hover_popup2.h"
#include "orvel_components/themes/app_theme.h"
#include "talvo_app/actions/recording_actions.h"
#include "talvo_app/blocs/dictation/dictation_bloc.h"
#include "talvo_app/pages/history/recording_tile.h"
#include "talvo_db/app/dao/recordings_dao.h"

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
int columnWidth(const QStyleOptionViewItem& option, const QModelIndex& index) {
    Q_UNUSED(index);
    if (auto view = qobject_cast<const QAbstractItemView*>(option.widget)) {
        return view->viewport()->width();
    }
    return option.rect.width();
}
} // namespace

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
    ++measured_;
    kept.newer = 1 - kept.newer;
    kept.widths[kept.newer] = width;
    kept.heights[kept.newer] =
        RecordingCardStyle::cardHeight(RecordingActions::displayedText(recording), option.font, width) +
        RecordingCardStyle::spacingBelow;
    return QSize(width, kept.heights[kept.newer]);
}

HistoryListView::HistoryListView(RecordingListModel* model, QWidget* parent) : QListView(parent), model_(model) {
    setModel(model);
    delegate_ = new RecordingTileDelegate(this);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setUniformItemSizes(false);
    setSpacing(0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);

    connect(this, &QAbstractItemView::entered, this, [this](const QModelIndex& index) { hoverRow(index.row()); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        if (tileIndex_.isValid() && tileIndex_.row() >= from.row() && tileIndex_.row() <= to.row()) {
            const int row = tileIndex_.row();
            dropTile();
            hoverRow(row);
        }
    });
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row) {
            delegate_->forgetHeight(model_->recordingAt(row).id.value());
        }
    });
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { delegate_->forgetHeights(); });
    // Pop-ups float over the window: scrolling leaves them behind, so the live tile goes with them.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { dropTile(); });
    // A take added while the newest one was in view is brought into view too.
    connect(model_, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        if (isAtBottom()) {
            QTimer::singleShot(0, this, [this] { scrollToBottom(); });
        }
    });
}

RecordingTile* HistoryListView::hoveredTile() const {
    return tileIndex_.isValid() ? qobject_cast<RecordingTile*>(indexWidget(tileIndex_)) : nullptr;
}

RecordingTile* HistoryListView::hoverRow(int row) {
    const QModelIndex index = model_->index(row);
    if (!index.isValid()) {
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

bool HistoryListView::isAtBottom() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

void HistoryListView::updateGeometries() {
    QListView::updateGeometries();
    placeContent();
}

void HistoryListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // The list lays out again by itself only when its height changes; row heights depend on the width.
    if (event->size().width() != event->oldSize().width()) {
        scheduleDelayedItemsLayout();
    }
    placeContent();
}

void HistoryListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        delegate_->forgetHeights();
        scheduleDelayedItemsLayout();
    }
    QListView::changeEvent(event);
}

void HistoryListView::placeContent() {
    if (placing_) {
        return;
    }
    placing_ = true;
    const QMargins current = viewportMargins();
    const int full = viewport()->width() + current.left() + current.right();
    const int column = qMin(full, maxWidth);
    const int left = (full - column) / 2 + inset;
    const int right = full - left - (column - 2 * inset);
    const int available = viewport()->height() + current.top() + current.bottom();
    // Measured from the rows themselves: the view's own contents size lags behind until its delayed
    // layout has run, and a stale one left a short history scrolled half out of view. Only as many
    // rows as can fit are measured, so a long history costs no more than a screenful.
    int content = 0;
    for (int row = model_->rowCount() - 1; row >= 0 && content < available; --row) {
        content += sizeHintForRow(row);
    }
    // Laid out from the bottom: a short history sits just above the bottom edge.
    const int top = qMax(gap, available - gap - content);
    const QMargins wanted(left, top, right, gap);
    if (wanted != current) {
        setViewportMargins(wanted);
    }
    placing_ = false;
}

void HistoryListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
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
    subscription_ = database->recordingsDao()->streamRecordingChanges(sessionId).listen(
        [this](const RecordingListChange& change) { showRecordings(change); });
}

bool HistorySliverList::showsEmptyText() const { return stack_->currentWidget() == empty_; }

void HistorySliverList::setEmptyText(const QString& text) {
    empty_->setText(text);
}

void HistorySliverList::showRecordings(const RecordingListChange& change) {
    const bool first = !model_->isLoaded();
    model_->applyChange(change);
    stack_->setCurrentWidget(change.recordings.isEmpty() ? static_cast<QWidget*>(empty_) : view_);
    if (first) {
        view_->scrollToBottom();
    }
}

} // namespace talvo
