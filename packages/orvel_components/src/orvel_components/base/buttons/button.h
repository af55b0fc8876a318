#pragma once

#include "orvel_components/base/tappable.h"

namespace orvel {

enum class ButtonType { primary, secondary, outline, destructive };

// A labelled button with an optional leading icon; without a callback it is disabled: drawn faded,
// no press, no animation, no focus.
class Button : public Tappable {
    Q_OBJECT

public:
    Button(const QString& label, std::function<void()> onPressed, ButtonType type = ButtonType::primary,
           const QString& icon = QString(), QWidget* parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    void setLabel(const QString& label);
    ButtonType type() const { return type_; }
    const QString& label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    QColor backgroundColor() const;
    QColor foregroundColor() const;
    QColor iconColor() const;

protected:
    void paintSurface(QPainter& painter) override;

private:
    QString label_;
    QString icon_;
    ButtonType type_;
};

} // namespace orvel
