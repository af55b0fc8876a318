/*
 * Draws a settings section: a header above a card. The card stacks its tiles with no spacing and
 * paints its own rounded background in the theme's card colour.
 */
#include "talvo_app/pages/settings/settings_section.h"

#include "orvel_components/base/other/section_header.h"
#include "orvel_components/themes/app_theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace talvo {

SettingsCard::SettingsCard(const QList<QWidget*>& tiles, QWidget* parent) : QWidget(parent) {
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Tiles are added in the given order, and the layout reparents them to the card. An empty list
    // leaves a card that shows only its background.
    for (QWidget* tile : tiles) {
        column->addWidget(tile);
    }
}

// Paints only the rounded background. The theme is looked up on every paint, so a theme change
// shows on the next repaint.
void SettingsCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(orvel::AppTheme::of(this).card);
    painter.drawRoundedRect(QRectF(rect()), orvel::kCardRadius, orvel::kCardRadius);
}

// The title is kept for title() as well as shown by the header. It also becomes the header's
// accessible name.
SettingsSection::SettingsSection(const QString& title, const QList<QWidget*>& tiles, QWidget* parent)
    : QWidget(parent), title_(title) {
    setMaximumWidth(orvel::kMaxContentWidth);
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto header = new orvel::SectionHeader(title, this);
    header->setAccessibleName(title);
    column->addWidget(header);
    card_ = new SettingsCard(tiles, this);
    column->addWidget(card_);
}

} // namespace talvo
