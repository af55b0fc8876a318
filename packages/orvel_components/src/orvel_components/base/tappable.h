#pragma once

#include <QGraphicsEffect>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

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
    qreal scale() const { return scale_; }

protected:
    void draw(QPainter* painter) override;

private:
    qreal scale_ = 1.0;
    QColor fill_;
    QColor border_;
    qreal radius_ = 8;
};

// The press-animated surface every control is built on. Enabled only while it has a tap callback:
// then it shows the pointing hand, takes the focus with Tab and reacts to clicks, Enter and Space.
// Pressing scales it to 0.8 (200 ms); a safety timer restores it after one second even while the
// pointer is still held. Hover, focus and press lay a grey overlay over it; focus adds a border.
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

    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }
    bool hasFocusFlag() const { return focused_; }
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
