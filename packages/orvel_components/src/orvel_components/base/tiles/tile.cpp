/*
 * Builds list tiles on the Tappable surface: a row of an optional leading widget, a title and
 * subtitle column, a bold trailing value, an optional trailing widget and an optional chevron,
 * painted with selectively rounded corners. Empty subtitle or value labels are hidden, and a
 * disabled tile greys its labels and drops its tap callback so it neither reacts nor takes focus.
 * SwitchTile adds a painted switch that reports the requested new value but leaves updating the
 * switch to setValue; the gradient cards paint a translucent primary-container background around a
 * child or a tile.
 */
#include "orvel_components/base/tiles/tile.h"

#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvel {
namespace {
// Corners are quadratic curves with the corner point as control; top rounds both top corners and
// bottom both bottom ones, so with top alone the lower edge meets the sides at right angles.
QPainterPath roundedPath(const QRectF& r, qreal radius, bool top, bool bottom) {
    QPainterPath path;
    const qreal t = top ? radius : 0;
    const qreal b = bottom ? radius : 0;
    path.moveTo(r.left() + t, r.top());
    path.lineTo(r.right() - t, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + t);
    path.lineTo(r.right(), r.bottom() - b);
    path.quadTo(r.right(), r.bottom(), r.right() - b, r.bottom());
    path.lineTo(r.left() + b, r.bottom());
    path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - b);
    path.lineTo(r.left(), r.top() + t);
    path.quadTo(r.left(), r.top(), r.left() + t, r.top());
    return path;
}

QLabel* makeLabel(int pixelSize, QFont::Weight weight, QWidget* parent) {
    auto label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}
} // namespace

Tile::Tile(TileOptions options, QWidget* parent)
    : Tappable(parent), tileBackground_(options.background), enabled_(options.enabled),
      roundTop_(options.roundTop), roundBottom_(options.roundBottom) {
    setRadius(kCardRadius);
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);
    if (options.leading) {
        row->addWidget(options.leading, 0, Qt::AlignVCenter);
    }
    auto column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = makeLabel(15, QFont::Medium, this);
    // A long title takes a second line (the tile grows) rather than running under the value or switch.
    title_->setWordWrap(true);
    subtitle_ = makeLabel(13, QFont::Normal, this);
    subtitle_->setWordWrap(true);
    subtitle_->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(title_);
    column->addWidget(subtitle_);
    row->addLayout(column, 1);
    trailingValue_ = makeLabel(15, QFont::Bold, this);
    row->addWidget(trailingValue_, 0, Qt::AlignVCenter);
    if (options.trailing) {
        row->addWidget(options.trailing, 0, Qt::AlignVCenter);
    }
    if (options.showArrow) {
        row->addWidget(new TileArrowIndicator(options.enabled, this), 0, Qt::AlignVCenter);
    }
    // Run after the labels are laid out so the setters' hiding of an empty subtitle and value
    // applies from the start.
    setTitle(options.title);
    setSubtitle(options.subtitle);
    setTrailingValue(options.trailingValue);
    setMinimumHeight(52);
    if (!enabled_) {
        title_->setEnabled(false);
        subtitle_->setEnabled(false);
    }
    // Without a callback Tappable shows the arrow cursor, takes no focus and is reported as
    // disabled to screen readers.
    setOnTap(enabled_ ? std::move(options.onTap) : nullptr);
    // Sets the accessible name explicitly, so a screen reader hears the title rather than the
    // first label found.
    setAccessibleName(options.title);
}

void Tile::setTitle(const QString& title) { title_->setText(title); }

void Tile::setSubtitle(const QString& subtitle) {
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

void Tile::setTrailingValue(const QString& value) {
    trailingValue_->setText(value);
    trailingValue_->setVisible(!value.isEmpty());
}

void Tile::paintSurface(QPainter& painter) {
    // On a card the theme's card colour wins over the tile's own background; an invalid colour
    // paints nothing, leaving the parent visible.
    const QColor fill = onCard_ ? AppTheme::of(this).card : tileBackground_;
    if (!fill.isValid()) {
        return;
    }
    painter.fillPath(roundedPath(QRectF(rect()), radius(), roundTop_, roundBottom_), fill);
}

TileCard::TileCard(TileOptions options, QWidget* parent) : Tile(std::move(options), parent) { setOnCard(true); }

SwitchIndicator::SwitchIndicator(bool value, QWidget* parent) : QWidget(parent), value_(value) {
    setFixedSize(44, 24);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SwitchIndicator::setValue(bool value) {
    value_ = value;
    update();
}

void SwitchIndicator::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // In the 44×24 widget the track is 42×22 from (1,1); the thumb is 18 across, at x 23 when on
    // and x 3 when off, 2 pixels from each track end.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(value_ ? theme.palette.primary : theme.palette.border);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal d = track.height() - 4;
    const qreal x = value_ ? track.right() - 2 - d : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, d, d));
}

SwitchTile::SwitchTile(const QString& title, const QString& subtitle, bool value, std::function<void(bool)> onChanged,
                       QWidget* parent)
    : Tile(
          [&] {
              TileOptions options;
              options.title = title;
              options.subtitle = subtitle;
              // Created without a parent; adding it to the tile's row reparents it to the tile,
              // which the search below relies on.
              options.trailing = new SwitchIndicator(value);
              return options;
          }(),
          parent) {
    // SwitchIndicator has no meta-object of its own, so findChild<SwitchIndicator*> would return any widget.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (auto indicator = dynamic_cast<SwitchIndicator*>(child)) {
            indicator_ = indicator;
            break;
        }
    }
    // Taps report the opposite of the shown value; the switch itself changes only through
    // setValue.
    setOnTap([this, onChanged = std::move(onChanged)] {
        if (onChanged) {
            onChanged(!indicator_->value());
        }
    });
    setAccessibleRole(QAccessible::CheckBox);
    setAccessibleChecked(value);
}

// Keeps the drawn switch and the checked state read by screen readers in step.
void SwitchTile::setValue(bool value) {
    indicator_->setValue(value);
    setAccessibleChecked(value);
}

TileArrowIndicator::TileArrowIndicator(bool enabled, QWidget* parent) : QWidget(parent), enabled_(enabled) {
    setFixedSize(20, 20);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TileArrowIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color = AppTheme::of(this).divider;
    if (!enabled_) {
        // A disabled tile draws the chevron at half the divider colour's opacity, e.g. 1.0 becomes
        // 0.5.
        color.setAlphaF(color.alphaF() * 0.5f);
    }
    paintIcon(painter, rect(), QStringLiteral("chevron_right"), color, 20);
}

OrvelGradientCard::OrvelGradientCard(QWidget* child, QWidget* parent) : QWidget(parent) {
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) {
        layout->addWidget(child);
    }
}

void OrvelGradientCard::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor from = theme.scheme.primaryContainer;
    from.setAlphaF(0.3f);
    QColor to = theme.scheme.primaryContainer;
    to.setAlphaF(0.1f);
    // The half-pixel inset keeps the 1-pixel border sharp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The gradient runs diagonally, from 30% opaque primary container at the top-left to 10% at
    // the bottom-right.
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    QColor border = theme.scheme.primary;
    border.setAlphaF(0.1f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(box, 16, 16);
}

TileGradientCard::TileGradientCard(TileOptions options, QWidget* parent)
    : OrvelGradientCard(nullptr, parent), tile_(new Tile(std::move(options), this)) {
    // Radius 16 matches the card's painted corners; layout() is the zero-margin column from the
    // base constructor, so the tile fills the card.
    tile_->setRadius(16);
    layout()->addWidget(tile_);
}

} // namespace orvel
