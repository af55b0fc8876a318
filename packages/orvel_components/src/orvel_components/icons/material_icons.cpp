/*
 * Paints Material Icons by ligature name. The font is registered from the resources once and
 * reused, paintIcon draws a name centred in a rectangle, and IconView is a fixed-size widget that
 * paints one icon.
 */
#include "orvel_components/icons/material_icons.h"

#include <QFontDatabase>
#include <QPainter>

namespace orvel {
namespace {
QString loadFamily() {
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/orvel_components/fonts/MaterialIcons-Regular.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // If registration fails the family list is empty, and the family is then requested by name
    // from the installed fonts.
    return families.isEmpty() ? QStringLiteral("Material Icons") : families.constFirst();
}
} // namespace

QFont materialIconFont(qreal pixelSize) {
    static const QString family = loadFamily();
    QFont font(family);
    // The size is rounded and kept at least 1, so a size of 0.4 still gives a 1-pixel font.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void paintIcon(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color, qreal pixelSize) {
    // Save and restore leave the caller's font and pen as they were.
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(materialIconFont(pixelSize));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, name);
    painter.restore();
}

IconView::IconView(QString name, int size, QWidget* parent) : QWidget(parent), name_(std::move(name)), size_(size) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::setName(const QString& name) {
    name_ = name;
    update();
}

void IconView::setColor(const QColor& color) {
    color_ = color;
    update();
}

void IconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // An unset colour is invalid, so the icon follows the palette's text colour and with it the
    // theme.
    paintIcon(painter, rect(), name_, color_.isValid() ? color_ : palette().color(QPalette::WindowText), size_);
}

} // namespace orvel
