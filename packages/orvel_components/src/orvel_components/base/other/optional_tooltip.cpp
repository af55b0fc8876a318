/*
 * Times the tooltips of a widget itself instead of relying on Qt's own tooltip event.
 * TooltipController filters the target's events: entering starts the wait timer, the timer's
 * timeout shows the text, and leaving, hiding or a press hides it. The controller is a child of
 * its target, so it is deleted with the target. OptionalTooltip wraps a child widget and attaches
 * one controller to itself.
 */
#include "orvel_components/base/other/optional_tooltip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolTip>

namespace orvel {

// The controller is parented to the target, and target_ is a QPointer, so the checks below see
// null once the target is gone.
TooltipController::TooltipController(QWidget* target) : QObject(target), target_(target) {
    wait_.setSingleShot(true);
    wait_.setInterval(kTooltipWaitMs);
    connect(&wait_, &QTimer::timeout, this, &TooltipController::show);
    target->installEventFilter(this);
}

void TooltipController::setText(const QString& text) {
    // The tooltip names a control that has no name of its own (an icon button); a labelled button keeps
    // its label as name, and the tooltip becomes its description.
    if (target_ && (target_->accessibleName().isEmpty() || target_->accessibleName() == text_)) {
        target_->setAccessibleName(text);
    }
    text_ = text;
    if (text_.isEmpty()) {
        hide();
    }
}

void TooltipController::show() {
    if (!target_ || text_.isEmpty()) {
        return;
    }
    showing_ = true;
    // The tooltip is anchored below the target's horizontal centre, 4 pixels under its bottom
    // edge.
    const QPoint anchor = target_->mapToGlobal(QPoint(target_->width() / 2, target_->height() + 4));
    QToolTip::showText(anchor, text_, target_);
}

void TooltipController::hide() {
    wait_.stop();
    if (showing_) {
        showing_ = false;
        QToolTip::hideText();
    }
}

bool TooltipController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::Enter:
            // An empty text starts no timer, so no tooltip appears.
            if (!text_.isEmpty()) {
                wait_.start();
            }
            break;
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::MouseButtonPress:
            hide();
            break;
        case QEvent::ToolTip:
            return true; // our own timing replaces Qt's
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The controller watches the wrapper, which covers the whole child, so entering the child counts
// as entering the target.
OptionalTooltip::OptionalTooltip(const QString& text, QWidget* child, QWidget* parent)
    : QWidget(parent), controller_(new TooltipController(this)) {
    auto layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    controller_->setText(text);
}

} // namespace orvel
