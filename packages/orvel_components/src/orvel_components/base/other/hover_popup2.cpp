#include "orvel_components/base/other/hover_popup2.h"

#include <QEvent>
#include <QHBoxLayout>

namespace orvel {

HoverPopup2::HoverPopup2(QWidget* child, PopupBuilder first, PopupBuilder second,
                         std::function<void(bool)> onHoverChanged, QWidget* parent)
    : QWidget(parent), firstBuilder_(std::move(first)), secondBuilder_(std::move(second)),
      onHoverChanged_(std::move(onHoverChanged)) {
    auto layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    setAttribute(Qt::WA_Hover);
    leave_.setSingleShot(true);
    leave_.setInterval(kLeaveDelayMs);
    connect(&leave_, &QTimer::timeout, this, [this] {
        if (!isHovered()) {
            hidePopups();
        }
    });
}

// The pop-ups go with the row; whoever listened is being torn down with it and hears nothing more.
HoverPopup2::~HoverPopup2() {
    onHoverChanged_ = nullptr;
    hidePopups();
}

void HoverPopup2::showPopups() {
    QWidget* top = window();
    if (first_ || top == this) {
        return;
    }
    const auto hide = [self = QPointer<HoverPopup2>(this)] {
        if (self) {
            self->hidePopups();
        }
    };
    const QRect row(mapTo(top, QPoint(0, 0)), size());
    first_ = firstBuilder_(hide);
    second_ = secondBuilder_(hide);
    for (QWidget* popup : {first_.data(), second_.data()}) {
        popup->setParent(top);
        popup->setAttribute(Qt::WA_Hover);
        popup->installEventFilter(this);
        popup->adjustSize();
    }
    first_->move(row.left() - 8, row.top() - 16);
    // The actions sit on the row's lower border at its right end: over the card's padding rather than its
    // last line, and beside the row however wide the window is.
    const int right = qMin(row.right() + 1, top->width()) - 8;
    second_->move(right - second_->width(), row.bottom() + 1 - second_->height() / 2);
    first_->show();
    second_->show();
    first_->raise();
    second_->raise();
}

void HoverPopup2::hidePopups() {
    // Forgotten before they are hidden: hiding the one under the pointer enters the row again at once,
    // which shows a new pair that must stay ours.
    const QPointer<QWidget> leaving[] = {first_, second_};
    first_ = nullptr;
    second_ = nullptr;
    overFirst_ = overSecond_ = false;
    for (const QPointer<QWidget>& popup : leaving) {
        if (popup) {
            popup->deleteLater();
            popup->hide();
        }
    }
    setHover(&overChild_, overChild_);
}

void HoverPopup2::setHover(bool* flag, bool value) {
    *flag = value;
    if (!isHovered()) {
        leave_.start();
    }
    if (onHoverChanged_ && lastReported_ != isHovered()) {
        lastReported_ = isHovered();
        onHoverChanged_(lastReported_);
    }
}

void HoverPopup2::enterEvent(QEnterEvent* event) {
    leave_.stop();
    setHover(&overChild_, true);
    showPopups();
    QWidget::enterEvent(event);
}

void HoverPopup2::leaveEvent(QEvent* event) {
    setHover(&overChild_, false);
    QWidget::leaveEvent(event);
}

bool HoverPopup2::eventFilter(QObject* watched, QEvent* event) {
    bool* flag = watched == first_ ? &overFirst_ : watched == second_ ? &overSecond_ : nullptr;
    if (flag && event->type() == QEvent::Enter) {
        leave_.stop();
        setHover(flag, true);
    } else if (flag && event->type() == QEvent::Leave) {
        setHover(flag, false);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvel
