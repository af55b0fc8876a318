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

QList<QWidget*> tabStopsFrom(QWidget* root) {
    QList<QWidget*> stops = tabStopsIn(root);
    if (isTabStop(root)) {
        stops.prepend(root);
    }
    return stops;
}

void placeTabStopsAt(QWidget* anchor, QWidget* content) {
    // The content itself may be the stop (a tile built for the current value).
    const QList<QWidget*> stops = tabStopsFrom(content);
    if (stops.isEmpty()) {
        return;
    }
    // The last Tab stop before the anchor in reading order (the window's widgets depth first), which
    // does not depend on when the anchor itself joined the window.
    QWidget* before = nullptr;
    for (QWidget* stop : tabStopsIn(anchor->window())) {
        if (stop == anchor || anchor->isAncestorOf(stop)) {
            break;
        }
        before = stop;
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
