/*
 * Paints a small 28-pixel-high chip with an optional 16-pixel icon and a 14-pixel label that is
 * underlined while hovered. The background is the given colour, or the theme's tappable grey at
 * half alpha when none is valid.
 */
#include "orvel_components/base/buttons/tappable_chip.h"

#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"

#include <QPainter>

namespace orvel {
namespace {
QFont chipFont(const QFont& base, bool underline) {
    QFont font = base;
    font.setPixelSize(14);
    font.setUnderline(underline);
    return font;
}
} // namespace

TappableChip::TappableChip(const QString& label, const QString& icon, std::function<void()> onTap,
                           const QColor& background, QWidget* parent)
    : Tappable(parent), label_(label), icon_(icon), background_(background) {
    setRadius(8);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The chip repaints on every state change Tappable reports, since the underline depends on
    // isHovered.
    setStateListener([this](bool, bool) { update(); });
    setOnTap(std::move(onTap));
}

QSize TappableChip::sizeHint() const {
    const QFontMetrics metrics(chipFont(font(), false));
    // For example, an icon plus a 40-pixel label gives 10 + 22 + 40 + 10 = 82 wide; the hint
    // measures without underline.
    return QSize(10 + (icon_.isEmpty() ? 0 : 16 + 6) + metrics.horizontalAdvance(label_) + 10, 28);
}

QColor TappableChip::chipBackground() const {
    if (background_.isValid()) {
        return background_;
    }
    QColor grey = AppTheme::of(this).tappableGrey;
    grey.setAlphaF(0.5f);
    return grey;
}

void TappableChip::paintSurface(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(chipBackground());
    painter.drawRoundedRect(QRectF(rect()), radius(), radius());
    const QColor fg = palette().color(QPalette::WindowText);
    qreal x = 10;
    if (!icon_.isEmpty()) {
        paintIcon(painter, QRectF(x, (height() - 16) / 2.0, 16, 16), icon_, fg, 16);
        // This is the 16-pixel icon plus a 6-pixel gap, matching the 22 counted in sizeHint.
        x += 22;
    }
    painter.setFont(chipFont(font(), isHovered()));
    painter.setPen(fg);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
}

} // namespace orvel
