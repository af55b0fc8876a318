#include "orvel_utils/widgets/focus_chain.h"

namespace orvel {

namespace {
bool isTabStop(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}
} // namespace

QList<QWidget*> tabStopsIn(const QWidget* root) {
    QList<QWidget*> stops;
    for (QObject* child : root->children()) {
        auto widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow()) {
            continue;
        }
        if (isTabStop(widget)) {
            stops << widget;
        }
        stops << tabStopsIn(widget);
    }
    return stops;
}

void placeTabStopsAt(QWidget* anchor, QWidget* content) {
    const QList<QWidget*> stops = tabStopsIn(content);
    if (stops.isEmpty()) {
        return;
    }
    // The last Tab stop before the anchor that is not part of what moves.
    QWidget* before = nullptr;
    for (QWidget* w = anchor->previousInFocusChain(); w && w != anchor; w = w->previousInFocusChain()) {
        if (w->isWindow()) {
            break;
        }
        if (isTabStop(w) && !anchor->isAncestorOf(w)) {
            before = w;
            break;
        }
    }
    if (!before) {
        return;
    }
    for (QWidget* stop : stops) {
        QWidget::setTabOrder(before, stop);
        before = stop;
    }
}

} // namespace orvel
