/*
 * Places items left to right with gap_ between them, and starts a new row whenever the next item
 * would pass the right edge. arrange does both the real placement and, without applying it, the
 * height calculation for heightForWidth. The layout owns its items and deletes them in the
 * destructor.
 */
#include "talvo_app/widgets/layout/flow_layout.h"

#include <QWidget>

namespace talvo {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), gap_(spacing) { setContentsMargins(0, 0, 0, 0); }

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) {
        size = size.expandedTo(item->minimumSize());
    }
    return size;
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    int x = rect.x();
    int y = rect.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        const QSize hint = item->sizeHint();
        // Because of the x > rect.x() check, the first item of a row stays in that row even when
        // it is wider than the rect, so an oversized item never leaves an empty row above it.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += rowHeight + gap_;
            rowHeight = 0;
        }
        if (apply) {
            item->setGeometry(QRect(QPoint(x, y), hint));
        }
        x += hint.width() + gap_;
        rowHeight = qMax(rowHeight, hint.height());
    }
    // Example: width 100, gap 8, three 40x20 items. The first two fit at x 0 and 48, the third
    // wraps to y 28, and the height is 48.
    return y + rowHeight - rect.y();
}

} // namespace talvo
