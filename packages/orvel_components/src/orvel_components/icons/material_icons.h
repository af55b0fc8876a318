#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QPainter;
class QRectF;

namespace orvel {

// The Material Icons font embedded in the resources; icons are named by their ligature ("close").
QFont materialIconFont(qreal pixelSize);
void paintIcon(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color, qreal pixelSize);

// One icon, in the given colour or (when none is set) the text colour of the palette.
class IconView : public QWidget {
public:
    explicit IconView(QString name, int size = 18, QWidget* parent = nullptr);
    void setName(const QString& name);
    void setColor(const QColor& color);
    const QString& name() const { return name_; }
    QSize sizeHint() const override { return QSize(size_, size_); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    int size_;
    QColor color_;
};

} // namespace orvel
