#pragma once

#include <QList>
#include <QWidget>

namespace orvel {

// The descendants of `root` that Tab stops on, in the order they were laid out (depth first).
QList<QWidget*> tabStopsIn(const QWidget* root);
// `root` itself when it is a Tab stop, then the Tab stops below it.
QList<QWidget*> tabStopsFrom(QWidget* root);

// Content built after its screen (a part that rebuilds when its data changes) lands at the end of the
// window's Tab order. This moves the Tab stops of `content` to where `anchor` (the widget holding it)
// sits in that order: after the last Tab stop before `anchor` in reading order.
void placeTabStopsAt(QWidget* anchor, QWidget* content);

} // namespace orvel
