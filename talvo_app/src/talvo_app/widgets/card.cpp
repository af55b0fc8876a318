/*
 * Paints two small widgets by hand: a rounded card in the theme's card colour around one child
 * laid out with padding, and a filled circle with a white icon on it. Both draw from their stored
 * fields, so setBorder only needs to schedule a repaint.
 */
#include "talvo_app/widgets/card.h"

#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace talvo {

Card::Card(QWidget* child, QMargins padding, QWidget* parent) : QWidget(parent) {
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->addWidget(child);
}

void Card::setBorder(std::optional<QColor> border) {
    border_ = border;
    update();
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel puts the 1-pixel border on pixel centres, so with antialiasing it
    // is neither clipped at the widget's edge nor smeared over two pixels.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(border_ ? QPen(*border_, 1) : Qt::NoPen);
    painter.setBrush(orvel::AppTheme::of(this).card);
    painter.drawRoundedRect(area, orvel::kCardRadius, orvel::kCardRadius);
}

CircleIcon::CircleIcon(QString icon, QColor fill, int size, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), fill_(std::move(fill)), size_(size) {
    setFixedSize(size, size);
}

void CircleIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawEllipse(rect());
    // The glyph is 60% of the diameter, e.g. 19.2 for the default size of 32.
    orvel::paintIcon(painter, QRectF(rect()), icon_, Qt::white, size_ * 0.6);
}

} // namespace talvo
