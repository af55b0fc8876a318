/*
 * Paints a fixed-height rounded button whose fill and text colours come from the theme palette by
 * ButtonType, with an optional icon before the label. sizeHint and paintSurface measure the
 * content the same way: label advance plus icon and gap. So painting centres exactly the block the
 * hint asked room for. Presses are handed to Tappable through setOnTap.
 */
#include "orvel_components/base/buttons/button.h"

#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"

#include <QPainter>

namespace orvel {
namespace {
constexpr int kHeight = 38;
constexpr int kHorizontalPadding = 16;
constexpr int kIconSize = 18;
constexpr int kIconGap = 8;

// This is the label font: the widget font at 14 pixels, DemiBold; sizeHint and paintSurface both
// measure with it so their widths agree.
QFont labelFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    return font;
}
} // namespace

Button::Button(const QString& label, std::function<void()> onPressed, ButtonType type, const QString& icon, QWidget* parent)
    : Tappable(parent), label_(label), icon_(icon), type_(type) {
    setRadius(8);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(label);
    setOnPressed(std::move(onPressed));
}

void Button::setOnPressed(std::function<void()> onPressed) { setOnTap(std::move(onPressed)); }

void Button::setLabel(const QString& label) {
    label_ = label;
    setAccessibleName(label);
    // updateGeometry makes the layout ask for a new sizeHint, because the width depends on the
    // label.
    updateGeometry();
    update();
}

QSize Button::sizeHint() const {
    const QFontMetrics metrics(labelFont(font()));
    // For example, a 60-pixel label with an icon gives 32 + 60 + 18 + 8 = 118 by 38; the 8-pixel
    // gap is dropped when the label is empty.
    int width = 2 * kHorizontalPadding + metrics.horizontalAdvance(label_);
    if (!icon_.isEmpty()) {
        width += kIconSize + (label_.isEmpty() ? 0 : kIconGap);
    }
    return QSize(width, kHeight);
}

QColor Button::backgroundColor() const {
    const ComponentPalette& p = AppTheme::of(this).palette;
    switch (type_) {
    case ButtonType::primary: return p.primary;
    case ButtonType::secondary: return p.secondary;
    case ButtonType::outline: return Qt::transparent;
    case ButtonType::destructive: return p.destructive;
    }
    return p.primary;
}

QColor Button::foregroundColor() const {
    const ComponentPalette& p = AppTheme::of(this).palette;
    switch (type_) {
    case ButtonType::primary: return p.primaryForeground;
    case ButtonType::secondary: return p.secondaryForeground;
    case ButtonType::outline: return p.foreground;
    case ButtonType::destructive: return p.destructiveForeground;
    }
    return p.primaryForeground;
}

QColor Button::iconColor() const {
    const bool light = !AppTheme::of(this).isDark();
    // Black only on a light theme for secondary and outline; every other combination gets white.
    if (light && (type_ == ButtonType::secondary || type_ == ButtonType::outline)) {
        return Qt::black;
    }
    return Qt::white;
}

void Button::paintSurface(QPainter& painter) {
    const bool enabled = isTapEnabled();
    painter.setOpacity(enabled ? 1.0 : 0.5);
    // The rectangle is inset by half a pixel so the 1-pixel outline border falls on whole pixels
    // instead of being clipped at the widget edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(type_ == ButtonType::outline ? QPen(AppTheme::of(this).palette.border, 1) : QPen(Qt::NoPen));
    painter.setBrush(backgroundColor());
    painter.drawRoundedRect(box, radius(), radius());

    const QFont font = labelFont(this->font());
    const QFontMetrics metrics(font);
    int contentWidth = metrics.horizontalAdvance(label_);
    if (!icon_.isEmpty()) {
        contentWidth += kIconSize + (label_.isEmpty() ? 0 : kIconGap);
    }
    // This centres the icon-plus-label block; the text rectangle then runs from x to the right
    // edge, left-aligned.
    qreal x = (width() - contentWidth) / 2.0;
    if (!icon_.isEmpty()) {
        paintIcon(painter, QRectF(x, (height() - kIconSize) / 2.0, kIconSize, kIconSize), icon_, iconColor(), kIconSize);
        x += kIconSize + kIconGap;
    }
    painter.setFont(font);
    painter.setPen(foregroundColor());
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
}

} // namespace orvel
