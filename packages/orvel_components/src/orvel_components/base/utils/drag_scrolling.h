#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>

class QAbstractScrollArea;
class QMouseEvent;
class QWidget;

namespace orvel {

// Lets every scroll area inside an App scroll by dragging its content with the left mouse button, a
// finger (touch arrives as synthesized mouse events) or a trackpad click-drag, with the kinetic
// behaviour of QScroller. A press still reaches the control under it; only once the pointer has moved
// far enough to scroll is that control's press cancelled. Text fields keep their selection by drag
// (selectable read-only text only under the mouse), scroll bars their own dragging, and anything outside
// a scroll area (the window's header) is left alone.
class DragScrolling : public QObject {
    Q_OBJECT

public:
    // Installs the one application-wide filter (again: nothing happens).
    static void install();

    // The scroll area a left press (or a finger, `byTouch`) on `widget` would drag, or null where a drag
    // must not scroll.
    static QAbstractScrollArea* dragTargetFor(QWidget* widget, bool byTouch = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DragScrolling(QObject* parent) : QObject(parent) {}
    bool handle(QWidget* widget, QMouseEvent* event);
    void cancelPressOf(QWidget* widget);

    QPointer<QAbstractScrollArea> area_;
    QPointer<QWidget> pressed_;
    const QEvent* pressEvent_ = nullptr;
    quint64 pressTime_ = 0;
    QElapsedTimer clock_;
    bool dragging_ = false;
};

} // namespace orvel
