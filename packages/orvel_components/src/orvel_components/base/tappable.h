#pragma once

#include <QAccessible>
#include <QGraphicsEffect>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvel {

class TooltipController;

constexpr qreal kPressedScale = 0.8;
constexpr int kScaleAnimationMs = 200;
constexpr int kPressSafetyResetMs = 1000;
constexpr int kKeyPressReleaseMs = 100;

// Draws the widget (children included) scaled about its centre, with the hover/focus overlay on top.
class TappableEffect : public QGraphicsEffect {
public:
    explicit TappableEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) {}
    void setScale(qreal scale);
    void setOverlay(const QColor& fill, const QColor& border, qreal radius);
    // The keyboard focus ring, drawn just outside the control so that it shows on any fill.
    void setFocusRing(const QColor& color);
    QColor focusRing() const { return ring_; }
    qreal scale() const { return scale_; }

protected:
    void draw(QPainter* painter) override;
    QRectF boundingRectFor(const QRectF& sourceRect) const override;

private:
    qreal scale_ = 1.0;
    QColor fill_;
    QColor border_;
    QColor ring_;
    qreal radius_ = 8;
};

constexpr int kFocusRingWidth = 2;
constexpr int kFocusRingGap = 1;

// The press-animated surface every control is built on. Enabled only while it has a tap callback:
// then it shows the pointing hand, takes the focus with Tab and reacts to clicks, Enter and Space.
// Pressing scales it to 0.8 (200 ms); a safety timer restores it after one second even while the
// pointer is still held. Hover and press lay a grey overlay over it; keyboard focus draws a 2-pixel ring
// in the primary colour around it, so focus and hover never look alike.
class Tappable : public QWidget {
    Q_OBJECT

public:
    using StateListener = std::function<void(bool hovered, bool focused)>;

    explicit Tappable(QWidget* parent = nullptr);

    void setOnTap(std::function<void()> onTap);
    bool isTapEnabled() const { return static_cast<bool>(onTap_); }
    void setScaleOnPress(bool on) { scaleOnPress_ = on; }
    void setRadius(qreal radius);
    qreal radius() const { return radius_; }
    void setTooltipText(const QString& text);
    QString tooltipText() const;
    // Called whenever the hovered or focused flag changes, so content can restyle itself.
    void setStateListener(StateListener listener);

    // What a screen reader hears: a push button unless said otherwise (a switch is a check box, one
    // of several choices a radio button), with its checked state where it has one.
    void setAccessibleRole(QAccessible::Role role) { accessibleRole_ = role; }
    QAccessible::Role accessibleRole() const { return accessibleRole_; }
    void setAccessibleChecked(std::optional<bool> checked);
    std::optional<bool> accessibleChecked() const { return accessibleChecked_; }
    // Runs the tap callback, as a click, Enter or an assistive technology's press action does.
    void tap();

    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }
    bool hasFocusFlag() const { return focused_; }
    // The ring's colour while the focus ring shows, invalid otherwise.
    QColor focusRingColor() const { return effect_->focusRing(); }
    qreal scale() const { return effect_->scale(); }
    qreal targetScale() const { return targetScale_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Background of the surface; the default paints nothing.
    virtual void paintSurface(QPainter& painter);
    const QColor& background() const { return background_; }
    void setBackground(const QColor& color);

private:
    void animateScaleTo(qreal scale);
    void release();
    void refreshOverlay();
    void notifyState();

    std::function<void()> onTap_;
    StateListener stateListener_;
    TappableEffect* effect_;
    QVariantAnimation animation_;
    QTimer safetyReset_;
    TooltipController* tooltip_ = nullptr;
    QColor background_;
    qreal radius_ = 8;
    qreal targetScale_ = 1.0;
    bool scaleOnPress_ = true;
    QAccessible::Role accessibleRole_ = QAccessible::Button;
    std::optional<bool> accessibleChecked_;
    bool hovered_ = false;
    bool focused_ = false;
    bool pressed_ = false;
};

// A Tappable with a fixed child, padding, radius and background.
class SimpleTappable : public Tappable {
    Q_OBJECT

public:
    struct Options {
        QString tooltip;
        QMargins padding{8, 8, 8, 8};
        qreal radius = 8;
        QColor background;
        bool scaleOnPress = true;
    };
    SimpleTappable(QWidget* child, std::function<void()> onTap, Options options, QWidget* parent = nullptr);
    QWidget* child() const { return child_; }

private:
    QWidget* child_;
};

} // namespace orvel
