#pragma once

#include "orvel_components/base/tappable.h"

namespace orvel {

// A small chip: 16-pixel icon and 14 pt label, underlined while hovered; grey by default.
class TappableChip : public Tappable {
public:
    TappableChip(const QString& label, const QString& icon, std::function<void()> onTap,
                 const QColor& background = QColor(), QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QColor chipBackground() const;

protected:
    void paintSurface(QPainter& painter) override;

private:
    QString label_;
    QString icon_;
    QColor background_;
};

} // namespace orvel
