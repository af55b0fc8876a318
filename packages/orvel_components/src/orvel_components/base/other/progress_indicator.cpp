/*
 * Draws a spinner: a faint full circle with a 100-degree arc moving round it. A 16 ms timer turns
 * the arc by 8 degrees and repaints. The timer runs only between showEvent and hideEvent.
 */
#include "orvel_components/base/other/progress_indicator.h"

#include "orvel_components/themes/app_theme.h"

#include <QPainter>

namespace orvel {

ProgressIndicator::ProgressIndicator(int size, QWidget* parent) : QWidget(parent), size_(size) {
    setFixedSize(size, size);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // 8 degrees every 16 ms gives one turn in 45 ticks, about 720 ms.
        angle_ = (angle_ + 8) % 360;
        update();
    });
}

void ProgressIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_.start();
}

void ProgressIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

void ProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 3-pixel inset keeps the 3-pixel pen inside the widget's edges.
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    QColor track = AppTheme::of(this).palette.primary;
    track.setAlphaF(0.15f);
    painter.setPen(QPen(track, 3));
    painter.drawEllipse(box);
    painter.setPen(QPen(AppTheme::of(this).palette.primary, 3, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree. The negated start angle turns the arc clockwise
    // as angle_ grows.
    painter.drawArc(box, -angle_ * 16, 100 * 16);
}

} // namespace orvel
