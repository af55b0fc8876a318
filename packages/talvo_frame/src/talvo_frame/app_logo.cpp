/*
 * Paints the product logo clipped to a circle filling a square widget whose side is twice the
 * radius; the widget ignores mouse events so presses reach what lies under it.
 */
#include "talvo_frame/app_logo.h"

#include "talvo_frame/talvo_asset.h"

#include <QPainter>
#include <QPainterPath>

namespace talvo {

AppLogo::AppLogo(int radius, QWidget* parent) : QWidget(parent), radius_(radius) {
    setFixedSize(2 * radius, 2 * radius);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AppLogo::paintEvent(QPaintEvent*) {
    // Static, so the pixmap is loaded once, at the first paint of any logo, and shared by every
    // logo after that.
    static const QPixmap logo = TalvoAsset::logo().toAssetImage();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    painter.setClipPath(circle);
    painter.drawPixmap(rect(), logo);
}

} // namespace talvo
