#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace talvo {

// A card of the theme's card colour (radius 8) around one child, optionally with a border.
class Card : public QWidget {
public:
    explicit Card(QWidget* child, QMargins padding = QMargins(0, 0, 0, 0), QWidget* parent = nullptr);
    void setBorder(std::optional<QColor> border);
    std::optional<QColor> border() const { return border_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> border_;
};

// A white icon on a filled circle.
class CircleIcon : public QWidget {
public:
    CircleIcon(QString icon, QColor fill, int size = 32, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(size_, size_); }
    const QString& icon() const { return icon_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    QColor fill_;
    int size_;
};

} // namespace talvo
