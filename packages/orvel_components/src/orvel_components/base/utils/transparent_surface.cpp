#include "orvel_components/base/utils/transparent_surface.h"

#include "orvel_components/base/utils/layout.h"
#include "orvel_utils/data_subject/data_subject_builder.h"

#include <QPainter>
#include <QVBoxLayout>

namespace orvel {

FadingPicture::FadingPicture(const QPixmap& picture, int durationMs, QWidget* parent)
    : QWidget(parent), picture_(picture) {
    // Clicks and keys already belong to the new page underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    fade_.setDuration(durationMs);
    fade_.setStartValue(1.0);
    fade_.setEndValue(0.0);
    fade_.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = value.toReal();
        update();
    });
    // Leaves the surface at once; the widget itself goes when the event loop next deletes.
    connect(&fade_, &QVariantAnimation::finished, this, [this] {
        hide();
        setParent(nullptr);
        deleteLater();
    });
    fade_.start();
}

void FadingPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.drawPixmap(0, 0, picture_);
}

TransparentSurface::TransparentSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    flushColumn(this);
}

void TransparentSurface::setContent(QWidget* content) {
    delete content_;
    content_ = content;
    if (!content_) {
        return;
    }
    layout()->addWidget(content_);
    if (auto builder = dynamic_cast<RebuildingWidget*>(content_.data())) {
        builder->setBeforeReplace([this](QWidget* outgoing) { fadeOut(outgoing); });
    }
}

void TransparentSurface::fadeOut(QWidget* outgoing) {
    // A change before the window is on screen (or while it is hidden) has nothing to fade from.
    if (!isVisible() || !outgoing->isVisible() || outgoing->size().isEmpty()) {
        return;
    }
    // One picture at a time: a quick second change fades from the page it leaves, not from a ghost.
    delete fading_;
    const QPixmap picture = outgoing->grab();
    fading_ = new FadingPicture(picture, kAnimationMs, this);
    fading_->setGeometry(QRect(outgoing->mapTo(this, QPoint(0, 0)), outgoing->size()));
    fading_->show();
    fading_->raise();
}

} // namespace orvel
