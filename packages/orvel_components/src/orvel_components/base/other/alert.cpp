/*
 * Draws a bordered notice with an icon, a bold title and an optional description. accent() decides
 * the colour, restyle() applies it to the icon and both labels, and paintEvent draws the rounded
 * frame. The colour is applied again whenever the palette changes, so a theme switch recolours a
 * notice that is already shown.
 */
#include "orvel_components/base/other/alert.h"

#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvel {

Alert::Alert(const QString& title, const QString& description, AlertStyle style, QWidget* parent)
    : QWidget(parent), style_(style) {
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    icon_ = new IconView(QStringLiteral("error_outline"), 20, this);
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = new QLabel(title, this);
    QFont titleFont = title_->font();
    titleFont.setPixelSize(14);
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    title_->setWordWrap(true);
    column->addWidget(title_);
    description_ = new QLabel(description, this);
    QFont descriptionFont = description_->font();
    descriptionFont.setPixelSize(13);
    description_->setFont(descriptionFont);
    description_->setWordWrap(true);
    // An empty description is hidden, so it takes no space in the column.
    description_->setVisible(!description.isEmpty());
    column->addWidget(description_);
    row->addLayout(column, 1);
    restyle();
}

// The destructive style uses the palette's destructive colour in light themes and a fixed colour
// in dark ones. Every other style uses the foreground colour.
QColor Alert::accent() const {
    const AppTheme& theme = AppTheme::of(this);
    if (style_ == AlertStyle::destructive) {
        return theme.isDark() ? QColor(0xFFF87171) : theme.palette.destructive;
    }
    return theme.palette.foreground;
}

void Alert::restyle() {
    const QColor color = accent();
    icon_->setColor(color);
    // Title and description both take the accent colour through their WindowText palette role.
    for (QLabel* label : {title_, description_}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
    }
}

void Alert::changeEvent(QEvent* event) {
    // A palette change can mean a theme change, so the accent colour is worked out again.
    if (event->type() == QEvent::PaletteChange) {
        restyle();
    }
    QWidget::changeEvent(event);
}

void Alert::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the destructive style gives the border the accent colour; the primary style uses the
    // theme's border colour.
    const QColor border = style_ == AlertStyle::destructive ? accent() : theme.palette.border;
    painter.setPen(QPen(border, 1));
    painter.setBrush(theme.palette.background);
    // Insetting by half a pixel puts the 1-pixel pen on whole pixels, so the edge is not blurred
    // over two pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace orvel
