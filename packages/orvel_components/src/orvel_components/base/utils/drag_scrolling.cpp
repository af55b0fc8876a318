#include "orvel_components/base/utils/drag_scrolling.h"

#include "orvel_components/themes/app.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QScroller>
#include <QScrollerProperties>
#include <QTextEdit>

namespace orvel {
namespace {

// Widgets where dragging means something else: editing or selecting text, moving a slider. Read-only text
// is selected by a mouse drag, as on every desktop, but a finger drags it to scroll.
bool dragBelongsTo(const QWidget* widget, bool byTouch) {
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
        qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
        qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QComboBox*>(widget)) {
        return true;
    }
    auto label = qobject_cast<const QLabel*>(widget);
    return !byTouch && label && (label->textInteractionFlags() & Qt::TextSelectableByMouse);
}

bool isTouch(const QMouseEvent* event) {
    return event->source() != Qt::MouseEventNotSynthesized ||
           (event->pointingDevice() &&
            event->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen);
}

QPointF inViewport(QAbstractScrollArea* area, const QMouseEvent* event) {
    return area->viewport()->mapFromGlobal(event->globalPosition());
}

} // namespace

void DragScrolling::install() {
    static QPointer<DragScrolling> installed;
    if (installed || !qApp) {
        return;
    }
    installed = new DragScrolling(qApp);
    qApp->installEventFilter(installed);
}

QAbstractScrollArea* DragScrolling::dragTargetFor(QWidget* widget, bool byTouch) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (dragBelongsTo(w, byTouch)) {
            return nullptr;
        }
        if (w->isWindow()) {
            return nullptr;
        }
        auto area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        if (area && area->viewport() == w) {
            return App::of(area) ? area : nullptr;
        }
    }
    return nullptr;
}

bool DragScrolling::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (watched->isWidgetType()) {
            return handle(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
        }
        return false;
    default:
        return false;
    }
}

bool DragScrolling::handle(QWidget* widget, QMouseEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        // An unhandled press travels on to the parents; the first receiver is the widget under the
        // pointer, which also receives the moves and the release.
        if (event->button() != Qt::LeftButton || (event == pressEvent_ && event->timestamp() == pressTime_)) {
            return false;
        }
        pressEvent_ = event;
        pressTime_ = event->timestamp();
        area_ = dragTargetFor(widget, isTouch(event));
        pressed_ = widget;
        dragging_ = false;
        if (area_) {
            clock_.start();
            QScroller* scroller = QScroller::scroller(area_->viewport());
            // A desktop list stops at its ends instead of springing past them.
            QScrollerProperties properties = scroller->scrollerProperties();
            properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                                       QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
            properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                                       QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
            scroller->setScrollerProperties(properties);
            scroller->handleInput(QScroller::InputPress, inViewport(area_, event), clock_.elapsed());
        }
        return false; // the control under the pointer gets its press as always
    }
    // Mouse events of one press travel to the pressed widget (and, unhandled, up its parents): follow
    // only that widget's own.
    if (!area_ || widget != pressed_) {
        return false;
    }
    QScroller* scroller = QScroller::scroller(area_->viewport());
    if (event->type() == QEvent::MouseMove) {
        if (!(event->buttons() & Qt::LeftButton)) {
            return false;
        }
        scroller->handleInput(QScroller::InputMove, inViewport(area_, event), clock_.elapsed());
        if (!dragging_ && scroller->state() == QScroller::Dragging) {
            dragging_ = true;
            cancelPressOf(widget);
        }
        return dragging_;
    }
    if (event->button() != Qt::LeftButton) {
        return false;
    }
    scroller->handleInput(QScroller::InputRelease, inViewport(area_, event), clock_.elapsed());
    const bool wasDragging = dragging_;
    area_ = nullptr;
    pressed_ = nullptr;
    dragging_ = false;
    return wasDragging; // a drag that scrolled is no click
}

void DragScrolling::cancelPressOf(QWidget* widget) {
    // A release far outside the control: it drops its pressed state without counting a click.
    const QPointF outside(-1e5, -1e5);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, widget->mapToGlobal(outside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    pressed_ = nullptr; // the filter lets this synthetic release pass
    QApplication::sendEvent(widget, &release);
    pressed_ = widget;
}

} // namespace orvel
