/*
 * Implements the press-animated surface: a QGraphicsEffect draws the widget scaled about its
 * centre with a hover overlay and a keyboard focus ring, and Tappable drives that effect from
 * mouse, key, hover and focus events. Each flag change goes through refreshOverlay, which derives
 * the overlay and ring from the hovered, pressed and focused flags, and hover and focus changes
 * also go through notifyState, which reports them to an optional listener. Scale changes run
 * through one QVariantAnimation that starts from the current scale. An application-wide event
 * filter decides whether focus came from the keyboard.
 */
#include "orvel_components/base/tappable.h"

#include "orvel_components/base/other/optional_tooltip.h"
#include "orvel_components/base/tappable_accessible.h"
#include "orvel_components/themes/app_theme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvel {
namespace {
// The focus look is for keyboard users: it shows once the keyboard moved the focus and goes with the
// next mouse press (the focus a window hands to its first control when it opens does not count).
class KeyboardNavigation : public QObject {
public:
    // Created when the first Tappable is constructed and never deleted; installing it needs a
    // QCoreApplication to exist already.
    static KeyboardNavigation& instance() {
        static auto* tracker = [] {
            auto* created = new KeyboardNavigation;
            QCoreApplication::instance()->installEventFilter(created);
            return created;
        }();
        return *tracker;
    }
    bool active() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                active_ = true;
            }
        } else if (event->type() == QEvent::MouseButtonPress) {
            active_ = false;
        }
        // Only watches events; the base call returns false, so every key and mouse event still
        // reaches its target.
        return QObject::eventFilter(watched, event);
    }

private:
    bool active_ = false;
};
} // namespace

void TappableEffect::setScale(qreal scale) {
    if (!qFuzzyCompare(scale_, scale)) {
        scale_ = scale;
        update();
    }
}

void TappableEffect::setOverlay(const QColor& fill, const QColor& border, qreal radius) {
    fill_ = fill;
    border_ = border;
    radius_ = radius;
    update();
}

void TappableEffect::setFocusRing(const QColor& color) {
    ring_ = color;
    update();
}

QRectF TappableEffect::boundingRectFor(const QRectF& sourceRect) const {
    // Grows the drawn area by 3 pixels on each side (2 for the ring, 1 for the gap) so the ring
    // outside the widget isn't clipped.
    const qreal pad = kFocusRingWidth + kFocusRingGap;
    return sourceRect.adjusted(-pad, -pad, pad, pad);
}

void TappableEffect::draw(QPainter* painter) {
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
    const QPointF centre = bounds.center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    // Scaling about the centre: at scale 0.8 a 100-pixel-wide widget is drawn 80 wide, 10 pixels
    // in from each side.
    painter->translate(centre);
    painter->scale(scale_, scale_);
    painter->translate(-centre);
    painter->drawPixmap(offset, pixmap);
    if (fill_.isValid() || border_.isValid()) {
        // The half-pixel inset puts the 1-pixel border on pixel centres, so it stays sharp.
        const QRectF area = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(area, radius_, radius_);
        if (fill_.isValid()) {
            painter->fillPath(path, fill_);
        }
        if (border_.isValid()) {
            painter->setPen(QPen(border_, 1));
            painter->drawPath(path);
        }
    }
    if (ring_.isValid()) {
        // The 2-pixel pen is centred 2 pixels outside the bounds, so it covers 1 to 3 pixels out:
        // a 1-pixel gap, then the ring, inside the 3-pixel padding; the radius grows by the same 2
        // to keep the corners concentric.
        const qreal inset = kFocusRingGap + kFocusRingWidth / 2.0;
        painter->setPen(QPen(ring_, kFocusRingWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(bounds.adjusted(-inset, -inset, inset, inset), radius_ + inset,
                                 radius_ + inset);
    }
    painter->restore();
}

Tappable::Tappable(QWidget* parent) : QWidget(parent), effect_(new TappableEffect(this)) {
    // Both calls set up shared, process-wide state only once, however many tappables are built.
    KeyboardNavigation::instance();
    TappableAccessible::install();
    setGraphicsEffect(effect_);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    animation_.setDuration(kScaleAnimationMs);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { effect_->setScale(value.toReal()); });
    // Single-shot: one second after a press it calls release(), whether or not the button has come
    // up.
    safetyReset_.setSingleShot(true);
    safetyReset_.setInterval(kPressSafetyResetMs);
    connect(&safetyReset_, &QTimer::timeout, this, [this] { release(); });
}

void Tappable::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    const bool enabled = isTapEnabled();
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    // Losing the callback mid-press drops the press state at once, since the release handler will
    // then ignore the mouse release.
    if (!enabled) {
        safetyReset_.stop();
        pressed_ = false;
        animateScaleTo(1.0);
    }
    refreshOverlay();
    update();
}

void Tappable::setRadius(qreal radius) {
    radius_ = radius;
    refreshOverlay();
    update();
}

void Tappable::setBackground(const QColor& color) {
    background_ = color;
    update();
}

void Tappable::setTooltipText(const QString& text) {
    if (!tooltip_) {
        tooltip_ = new TooltipController(this);
    }
    tooltip_->setText(text);
}

QString Tappable::tooltipText() const { return tooltip_ ? tooltip_->text() : QString(); }

void Tappable::setStateListener(StateListener listener) {
    stateListener_ = std::move(listener);
    notifyState();
}

void Tappable::animateScaleTo(qreal scale) {
    targetScale_ = scale;
    // targetScale_ is recorded even when press scaling is off, but the effect's scale then stays
    // as it is.
    if (!scaleOnPress_) {
        return;
    }
    // Stopping first and starting from the current scale lets a release at, say, 0.9 animate from
    // 0.9 back to 1.0 rather than jump.
    animation_.stop();
    if (qFuzzyCompare(effect_->scale(), scale)) {
        return;
    }
    animation_.setStartValue(effect_->scale());
    animation_.setEndValue(scale);
    animation_.start();
}

void Tappable::release() {
    pressed_ = false;
    animateScaleTo(1.0);
    refreshOverlay();
}

void Tappable::mousePressEvent(QMouseEvent* event) {
    if (!isTapEnabled() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Restarts the one-second countdown on every press.
    safetyReset_.start();
    pressed_ = true;
    animateScaleTo(kPressedScale);
    refreshOverlay();
    event->accept();
}

void Tappable::mouseReleaseEvent(QMouseEvent* event) {
    if (!isTapEnabled() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A tap needs the release inside the widget; dragging out before releasing cancels it, though
    // the press is still undone.
    const bool wasTap = rect().contains(event->position().toPoint());
    safetyReset_.stop();
    release();
    event->accept();
    if (wasTap && onTap_) {
        auto onTap = onTap_; // the callback may replace or delete this tappable
        onTap();
    }
}

void Tappable::keyPressEvent(QKeyEvent* event) {
    const bool activates = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    // Auto-repeat is ignored, so holding Space or Enter taps once; other keys go to QWidget, which
    // leaves them to the parent.
    if (!isTapEnabled() || !activates || event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    animateScaleTo(kPressedScale);
    // Keys have no release handling, so the press shrink is undone after 100 ms unless a mouse
    // press is holding the widget down by then; the timer is tied to this widget and dies with it.
    QTimer::singleShot(kKeyPressReleaseMs, this, [this] {
        if (!pressed_) {
            animateScaleTo(1.0);
        }
    });
    // Copied before the call for the same reason as in mouseReleaseEvent.
    auto onTap = onTap_;
    onTap();
}

void Tappable::tap() {
    if (!isTapEnabled()) {
        return;
    }
    auto onTap = onTap_; // the callback may replace or delete this tappable
    onTap();
}

void Tappable::setAccessibleChecked(std::optional<bool> checked) {
    if (checked == accessibleChecked_) {
        return;
    }
    accessibleChecked_ = checked;
    // Only the checked flag is marked as changed in the event; assistive tools read the new value
    // through state().
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void Tappable::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    refreshOverlay();
    notifyState();
    QWidget::enterEvent(event);
}

void Tappable::leaveEvent(QEvent* event) {
    hovered_ = false;
    refreshOverlay();
    notifyState();
    QWidget::leaveEvent(event);
}

void Tappable::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    // The ring shows only for focus moved by Tab, Backtab or a shortcut while keyboard navigation
    // is active, so a click or a window's initial focus draws no ring.
    focused_ = KeyboardNavigation::instance().active() &&
               (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason);
    refreshOverlay();
    notifyState();
    QWidget::focusInEvent(event);
}

void Tappable::focusOutEvent(QFocusEvent* event) {
    focused_ = false;
    refreshOverlay();
    notifyState();
    QWidget::focusOutEvent(event);
}

void Tappable::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        refreshOverlay();
    }
    QWidget::changeEvent(event);
}

void Tappable::refreshOverlay() {
    // Ring and overlay both need a tap callback; the grey overlay is 30% opaque and shows while
    // hovered or pressed.
    effect_->setFocusRing(isTapEnabled() && focused_ ? AppTheme::of(this).palette.primary : QColor());
    if (!isTapEnabled() || !(hovered_ || pressed_)) {
        effect_->setOverlay(QColor(), QColor(), radius_);
        return;
    }
    QColor fill = AppTheme::of(this).tappableGrey;
    fill.setAlphaF(0.3f);
    effect_->setOverlay(fill, QColor(), radius_);
}

void Tappable::notifyState() {
    if (stateListener_) {
        stateListener_(hovered_, focused_);
    }
}

void Tappable::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSurface(painter);
}

void Tappable::paintSurface(QPainter& painter) {
    // A fully transparent background skips painting entirely.
    if (background_.isValid() && background_.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(background_);
        painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
    }
}

SimpleTappable::SimpleTappable(QWidget* child, std::function<void()> onTap, Options options, QWidget* parent)
    : Tappable(parent), child_(child) {
    auto layout = new QHBoxLayout(this);
    layout->setContentsMargins(options.padding);
    layout->addWidget(child);
    setRadius(options.radius);
    setBackground(options.background);
    setScaleOnPress(options.scaleOnPress);
    // An empty tooltip leaves no TooltipController created.
    if (!options.tooltip.isEmpty()) {
        setTooltipText(options.tooltip);
    }
    // The callback is set last, so the cursor, focus policy and overlay it applies see the final
    // radius.
    setOnTap(std::move(onTap));
}

} // namespace orvel
