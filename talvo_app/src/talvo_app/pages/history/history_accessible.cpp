/*
 * Exposes the history list to screen readers as a list whose children are row interfaces made on
 * demand, one per take. HistoryListAccessible answers every child query through a RowInterfaces
 * object parented to the view. That object creates a HistoryRowAccessible for each recording id,
 * registers it with QAccessible and hands back the same interface on later calls. Each row reads
 * its text, rectangle and state afresh from the view and model through a persistent index, so it
 * follows its take as rows shift. Its actions call the same clipboard, training and delete helpers
 * that the tile's pop-ups use.
 */
#include "talvo_app/pages/history/history_accessible.h"

#include "talvo_app/actions/recording_actions.h"
#include "talvo_app/pages/history/history_sliver_list.h"
#include "talvo_app/pages/history/recording_tile.h"

#include <QCoreApplication>
#include <QHash>

namespace talvo {

namespace {

// The row interfaces handed out, one per take, kept while the take is in the list: screen readers hold on
// to an item's id. Owned by the view, so they go with it.
class RowInterfaces : public QObject {
public:
    // The object name lets of() find this helper again. After a removal or a reset, interfaces
    // whose take is gone are dropped.
    explicit RowInterfaces(HistoryListView* view) : QObject(view), view_(view) {
        setObjectName(QStringLiteral("historyRowInterfaces"));
        auto* model = view->model();
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { dropGone(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { dropGone(); });
    }
    // Every interface still held is unregistered and deleted along with the view.
    ~RowInterfaces() override {
        for (const QAccessible::Id id : std::as_const(ids_)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
    // Only direct children of the view are searched, and the first call creates the helper, so
    // each view has at most one.
    static RowInterfaces* of(HistoryListView* view) {
        auto* rows = view->findChild<RowInterfaces*>(QStringLiteral("historyRowInterfaces"), Qt::FindDirectChildrenOnly);
        return rows ? rows : new RowInterfaces(view);
    }
    // Keyed by recording id rather than by row, so a take that moves after an insertion keeps its
    // interface and its id. A row out of range gives null.
    QAccessibleInterface* at(int row) {
        const QModelIndex index = view_->model()->index(row, 0);
        if (!index.isValid()) {
            return nullptr;
        }
        const QString key = index.data(RecordingListModel::RecordingIdRole).toString();
        if (const auto found = ids_.constFind(key); found != ids_.cend()) {
            return QAccessible::accessibleInterface(found.value());
        }
        auto* row_ = new HistoryRowAccessible(view_, index);
        ids_.insert(key, QAccessible::registerAccessibleInterface(row_));
        return row_;
    }

private:
    // Only interfaces whose persistent index became invalid are deleted; interfaces for takes that
    // merely moved are kept.
    void dropGone() {
        for (auto it = ids_.begin(); it != ids_.end();) {
            QAccessibleInterface* row = QAccessible::accessibleInterface(it.value());
            if (!row || !row->isValid()) {
                QAccessible::deleteAccessibleInterface(it.value());
                it = ids_.erase(it);
            } else {
                ++it;
            }
        }
    }

    HistoryListView* view_;
    QHash<QString, QAccessible::Id> ids_;
};

// The duration is truncated to whole seconds and the minutes are not capped: 125 s gives "2:05",
// and 3700 s gives "61:40".
QString lengthText(std::chrono::microseconds duration) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString HistoryRowAccessible::copyAction() { return QCoreApplication::translate("RecordingTile", "Kopieren"); }

QString HistoryRowAccessible::trainingAction() { return QCoreApplication::translate("RecordingTile", "Training"); }

QString HistoryRowAccessible::deleteAction() { return QCoreApplication::translate("RecordingTile", "Löschen"); }

HistoryListAccessible::HistoryListAccessible(HistoryListView* view) : QAccessibleWidget(view, QAccessible::List) {}

// The class name is ignored. Any object other than a HistoryListView gets null, which leaves it to
// other factories.
QAccessibleInterface* HistoryListAccessible::create(const QString& className, QObject* object) {
    Q_UNUSED(className);
    if (auto* view = qobject_cast<HistoryListView*>(object)) {
        return new HistoryListAccessible(view);
    }
    return nullptr;
}

HistoryListView* HistoryListAccessible::view() const { return static_cast<HistoryListView*>(widget()); }

int HistoryListAccessible::childCount() const { return view()->model()->rowCount(); }

// Because every call goes through the shared RowInterfaces, asking twice for the same take returns
// the same interface.
QAccessibleInterface* HistoryListAccessible::child(int index) const { return RowInterfaces::of(view())->at(index); }

// The cast is made only for a list item whose parent is this list. row() follows the persistent
// index, so the position reported is the current one.
int HistoryListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (child && child->role() == QAccessible::ListItem && child->parent() == this) {
        return static_cast<const HistoryRowAccessible*>(child)->row();
    }
    return -1;
}

// The screen point is mapped into the viewport, because indexAt works in viewport coordinates.
QAccessibleInterface* HistoryListAccessible::childAt(int x, int y) const {
    const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(local);
    return index.isValid() ? child(index.row()) : nullptr;
}

HistoryRowAccessible::HistoryRowAccessible(HistoryListView* view, const QModelIndex& index)
    : view_(view), index_(index) {}

// The row becomes invalid once the view is destroyed (the QPointer clears itself) or its take
// leaves the model.
bool HistoryRowAccessible::isValid() const { return view_ && index_.isValid(); }

QWindow* HistoryRowAccessible::window() const {
    return view_ && view_->window() ? view_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* HistoryRowAccessible::parent() const {
    return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
}

QString HistoryRowAccessible::text(QAccessible::Text t) const {
    if (!isValid()) {
        return {};
    }
    // This relies on the view's model being a RecordingListModel.
    const auto* model = static_cast<const RecordingListModel*>(index_.model());
    const Recording& recording = model->recordingAt(index_.row());
    switch (t) {
    case QAccessible::Name:
        return RecordingActions::displayedText(recording);
    case QAccessible::Description:
        return QCoreApplication::translate("HistoryRowAccessible", "%1, Länge %2")
            .arg(RecordingCardStyle::timeText(recording.createdAt), lengthText(recording.duration));
    default:
        return {};
    }
}

// visualRect is in viewport coordinates; only the top-left corner is mapped to the screen, and the
// size is kept.
QRect HistoryRowAccessible::rect() const {
    if (!isValid()) {
        return {};
    }
    const QRect local = view_->visualRect(index_);
    return QRect(view_->viewport()->mapToGlobal(local.topLeft()), local.size());
}

// A row scrolled outside the viewport is offscreen but not invisible. Only a hidden view marks its
// rows invisible as well.
QAccessible::State HistoryRowAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    state.focused = view_->hasFocus() && view_->currentIndex() == index_;
    if (!view_->isVisible() || !view_->viewport()->rect().intersects(view_->visualRect(index_))) {
        state.invisible = !view_->isVisible();
        state.offscreen = true;
    }
    return state;
}

// Only the action interface is offered; every other interface type gives null.
void* HistoryRowAccessible::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList HistoryRowAccessible::actionNames() const {
    if (!isValid()) {
        return {};
    }
    const auto* model = static_cast<const RecordingListModel*>(index_.model());
    // A take that is still loading offers no actions.
    if (model->isPlaceholder(index_.row())) {
        return {};
    }
    // The same choice the pop-up below the hovered take makes.
    if (model->recordingAt(index_.row()).status == RecordingStatus::waiting) {
        return {copyAction(), trainingAction(), deleteAction()};
    }
    return {copyAction(), deleteAction()};
}

void HistoryRowAccessible::doAction(const QString& actionName) {
    // The name is checked against the current list of actions, so an action the take no longer
    // offers does nothing.
    if (!isValid() || !actionNames().contains(actionName)) {
        return;
    }
    const auto* model = static_cast<const RecordingListModel*>(index_.model());
    // This is a copy, so the actions below do not read from the model while they run.
    const Recording recording = model->recordingAt(index_.row());
    if (actionName == copyAction()) {
        RecordingActions::copyToClipboard(recording);
    } else if (actionName == trainingAction()) {
        RecordingTile::openTraining(view_, recording);
    } else if (actionName == deleteAction()) {
        RecordingTile::deleteWithConfirmation(view_, recording);
    }
}

// These are the keys that HistoryListView::keyPressEvent handles. Training has no key binding.
QStringList HistoryRowAccessible::keyBindingsForAction(const QString& actionName) const {
    // Return and Delete act on the list's current take.
    if (actionName == copyAction()) {
        return {QStringLiteral("Return")};
    }
    if (actionName == deleteAction()) {
        return {QStringLiteral("Delete")};
    }
    return {};
}

} // namespace talvo
