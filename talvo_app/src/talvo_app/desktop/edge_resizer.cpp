/*
 * Lets a frameless window be resized from its border. It watches mouse events across the whole
 * application and hands a left press within kMargin of an edge to the window system through
 * startSystemResize. While no button is held, moving near an edge sets an application-wide
 * override cursor, and showCursor keeps at most one pushed at a time.
 */
#include "talvo_app/desktop/edge_resizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace talvo {

Qt::Edges edgesAt(QSize window, QPoint position, int margin) {
    Qt::Edges edges;
    // Points outside the window give no edges. Example with a 400×300 window and margin 6: (2,
    // 298) gives Left|Bottom, and (200, 150) gives none.
    if (!QRect(QPoint(0, 0), window).contains(position)) {
        return edges;
    }
    edges.setFlag(Qt::LeftEdge, position.x() < margin);
    edges.setFlag(Qt::RightEdge, position.x() >= window.width() - margin);
    edges.setFlag(Qt::TopEdge, position.y() < margin);
    edges.setFlag(Qt::BottomEdge, position.y() >= window.height() - margin);
    return edges;
}

namespace {
Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling =
            edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        // Top-left and bottom-right take the falling diagonal; the other two corners take the
        // rising one.
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}
} // namespace

EdgeResizer::EdgeResizer(QWidget* window) : QObject(window), window_(window) {
    // The whole application is filtered because child widgets, not the window itself, receive the
    // mouse events near its border.
    qApp->installEventFilter(this);
}

void EdgeResizer::showCursor(Qt::Edges edges) {
    // Override cursors stack, so the previous one is popped before a new one is pushed.
    if (cursorShown_) {
        QGuiApplication::restoreOverrideCursor();
        cursorShown_ = false;
    }
    if (edges) {
        QGuiApplication::setOverrideCursor(cursorFor(edges));
        cursorShown_ = true;
    }
}

bool EdgeResizer::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Leave && watched == window_) {
        showCursor({});
        return false;
    }
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress) {
        return false;
    }
    auto widget = qobject_cast<QWidget*>(watched);
    // Events from other windows, after the window is gone, or for a window whose minimum equals
    // its maximum size are left alone.
    if (!window_ || !widget || widget->window() != window_ ||
        window_->minimumSize() == window_->maximumSize()) {
        return false;
    }
    auto mouse = static_cast<QMouseEvent*>(event);
    const Qt::Edges edges =
        edgesAt(window_->size(), window_->mapFromGlobal(mouse->globalPosition().toPoint()), kMargin);
    if (type == QEvent::MouseMove) {
        // During a drag the cursor stays as it is.
        if (mouse->buttons() == Qt::NoButton) {
            showCursor(edges);
        }
        return false;
    }
    if (edges && mouse->button() == Qt::LeftButton && window_->windowHandle()) {
        // Returning true consumes the press only when the system resize started; otherwise the
        // widget still gets the click.
        return window_->windowHandle()->startSystemResize(edges);
    }
    return false;
}

} // namespace talvo
