/*
 * Animates the attached history list's scroll bar toward its newest end. attach, detach and
 * scrollToNewest each stop any running animation first, so two animations never drive the same
 * scroll bar and none outlives the list it was started on.
 */
#include "talvo_app/blocs/dictation/history_scroll_controller.h"

#include <QAbstractScrollArea>
#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QScrollBar>

namespace talvo {

HistoryScrollController::~HistoryScrollController() { stopAnimation(); }

void HistoryScrollController::attach(QAbstractScrollArea* list, NewestEnd newestEnd) {
    stopAnimation();
    list_ = list;
    newestEnd_ = newestEnd;
}

void HistoryScrollController::detach(QAbstractScrollArea* list) {
    // Only the list currently attached may detach, so a list going away late cannot unhook the
    // list that replaced it.
    if (list_ == list) {
        stopAnimation();
        list_.clear();
    }
}

bool HistoryScrollController::hasVisibleList() const { return list_ && list_->isVisible(); }

void HistoryScrollController::scrollToNewest() {
    if (!hasVisibleList()) {
        return;
    }
    stopAnimation();
    QScrollBar* bar = list_->verticalScrollBar();
    const bool atBottom = newestEnd_ == NewestEnd::bottom;
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(static_cast<int>(scrollDuration.count()));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(atBottom ? bar->maximum() : bar->minimum());
    // The new row may be laid out while the list is moving: keep aiming at the end that holds it.
    QObject::connect(bar, &QScrollBar::rangeChanged, animation, [animation, atBottom](int minimum, int maximum) {
        animation->setEndValue(atBottom ? maximum : minimum);
    });
    // DeleteWhenStopped frees the animation once it finishes or is stopped; animation_ is a
    // QPointer, so it then reads null and stopAnimation skips it.
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void HistoryScrollController::stopAnimation() {
    if (animation_) {
        animation_->stop();
    }
}

} // namespace talvo
