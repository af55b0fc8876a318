/*
 * Small layout helpers: a zero-margin column, fixed-size gaps, a centred container of limited
 * width, and a scrolling list of items inside it. A separate helper gives a widget focus once
 * after its first show. It marks the widget with a dynamic property and attaches a one-shot event
 * filter parented to that widget.
 */
#include "orvel_components/base/utils/layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvel {

QVBoxLayout* flushColumn(QWidget* widget) {
    auto layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

namespace {
const char* const focusFirstProperty = "orvelFocusFirst";

class FocusOnFirstShow : public QObject {
public:
    explicit FocusOnFirstShow(QWidget* target) : QObject(target) { target->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // After the show has finished: the window hands out its own focus while showing.
            QPointer<QWidget> target(static_cast<QWidget*>(watched));
            QMetaObject::invokeMethod(
                target.data(),
                [target] {
                    if (target && target->isVisible() && !target->hasFocus()) {
                        target->setFocus(Qt::OtherFocusReason);
                    }
                },
                Qt::QueuedConnection);
            // The filter removes itself and is deleted after the first Show, so later shows do not
            // take focus again.
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};
} // namespace

void focusFirstWhenShown(QWidget* widget) {
    widget->setProperty(focusFirstProperty, true);
    new FocusOnFirstShow(widget);
}

bool isMarkedFocusFirst(const QWidget* widget) {
    return widget->property(focusFirstProperty).toBool();
}

Gap::Gap(int size, QWidget* parent) : QWidget(parent) {
    setFixedSize(size, size);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

LimitedContainer::LimitedContainer(QWidget* child, int maxWidth, QMargins padding, QWidget* parent)
    : QWidget(parent), child_(child) {
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(padding);
    // Zero stretches on both sides with the child at stretch 1 let the child fill the row until it
    // reaches its maximum width, after which it stays centred.
    row->addStretch(0);
    // The padding is subtracted so the whole container, padding included, stays within maxWidth;
    // with 16 px on each side the child gets maxWidth minus 32.
    child->setMaximumWidth(maxWidth - padding.left() - padding.right());
    row->addWidget(child, 1);
    row->addStretch(0);
}

LimitedContainerPadded::LimitedContainerPadded(QWidget* child, QWidget* parent)
    : LimitedContainer(child, kMaxContentWidth, QMargins(16, 16, 16, 16), parent) {}

SliverBodyListItems::SliverBodyListItems(const QList<QWidget*>& items, int spacing, QWidget* parent) : QWidget(parent) {
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // no Tab stop of its own
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto content = new QWidget;
    content->setAutoFillBackground(false);
    column_ = new QVBoxLayout;
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(spacing);
    auto holder = new QWidget;
    holder->setLayout(column_);
    auto limited = new LimitedContainerPadded(holder);
    auto contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(limited);
    // The final stretch keeps a short list at the top instead of spreading it over the viewport
    // height.
    contentLayout->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    for (QWidget* item : items) {
        addItem(item);
    }
}

void SliverBodyListItems::addItem(QWidget* item) { column_->addWidget(item); }

} // namespace orvel
