#pragma once

#include "orvel_components/base/tappable.h"

class QLabel;
class QHBoxLayout;

namespace orvel {

struct TileOptions {
    QWidget* leading = nullptr; // avatar
    QString title;
    QString subtitle;
    QString trailingValue;      // shown in 15 pt bold
    QWidget* trailing = nullptr;
    bool showArrow = false;
    bool enabled = true;
    std::function<void()> onTap;
    bool roundTop = true;
    bool roundBottom = true;
    QColor background;          // none: transparent
};

// One settings/list row. Clickable only when enabled and given a callback.
class Tile : public Tappable {
    Q_OBJECT

public:
    explicit Tile(TileOptions options, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void setTrailingValue(const QString& value);
    bool isTileEnabled() const { return enabled_; }
    QLabel* titleLabel() const { return title_; }
    // Draws the tile on the card colour of the theme.
    void setOnCard(bool onCard) { onCard_ = onCard; update(); }

protected:
    void paintSurface(QPainter& painter) override;

private:
    bool onCard_ = false;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* trailingValue_;
    QColor tileBackground_;
    bool enabled_;
    bool roundTop_;
    bool roundBottom_;
};

// A Tile on a card (card colour, radius 8).
class TileCard : public Tile {
public:
    explicit TileCard(TileOptions options, QWidget* parent = nullptr);
};

// The switch drawn at the end of a SwitchTile; it takes no input of its own.
class SwitchIndicator : public QWidget {
public:
    explicit SwitchIndicator(bool value, QWidget* parent = nullptr);
    void setValue(bool value);
    bool value() const { return value_; }
    QSize sizeHint() const override { return QSize(44, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool value_;
};

// A Tile with a switch; a click anywhere on it calls onChanged with the negated value.
class SwitchTile : public Tile {
public:
    SwitchTile(const QString& title, const QString& subtitle, bool value, std::function<void(bool)> onChanged,
               QWidget* parent = nullptr);
    void setValue(bool value);
    bool value() const { return indicator_->value(); }

private:
    SwitchIndicator* indicator_;
};

// The chevron at the end of a tile, in the divider colour, faded when the tile is disabled.
class TileArrowIndicator : public QWidget {
public:
    explicit TileArrowIndicator(bool enabled, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(20, 20); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool enabled_;
};

// Container with the diagonal primary-container gradient, a faint primary border and radius 16.
class OrvelGradientCard : public QWidget {
public:
    explicit OrvelGradientCard(QWidget* child, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A Tile inside an OrvelGradientCard.
class TileGradientCard : public OrvelGradientCard {
public:
    explicit TileGradientCard(TileOptions options, QWidget* parent = nullptr);
    Tile* tile() const { return tile_; }

private:
    Tile* tile_;
};

} // namespace orvel
