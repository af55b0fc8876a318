/*
 * Renders the logo SVG into square pixmaps of any size and gathers several sizes into the window
 * icon.
 */
#include "talvo_app/desktop/window_icon.h"

#include <QPainter>
#include <QSvgRenderer>

namespace talvo {

QPixmap renderLogo(int size) {
    // Created on the first call and reused by every later render.
    static QSvgRenderer renderer(QStringLiteral(":/packages/talvo_components/assets/logo/logo.svg"));
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return pixmap;
}

QIcon windowIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(renderLogo(size));
    }
    return icon;
}

} // namespace talvo
