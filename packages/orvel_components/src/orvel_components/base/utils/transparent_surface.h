#pragma once

#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace orvel {

// The picture of a page that has just been replaced, drawn above its successor while it fades out.
// It leaves its surface and deletes itself when the fade ends, so nothing keeps running or stays
// drawn once the new page is settled.
class FadingPicture : public QWidget {
    Q_OBJECT

public:
    FadingPicture(const QPixmap& picture, int durationMs, QWidget* parent);
    qreal opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    qreal opacity_ = 1.0;
    QVariantAnimation fade_;
};

// A surface without a background of its own (the window shows through) that holds a page builder.
// When the builder replaces its page, the old page fades out above the new one over kAnimationMs;
// the new page itself is never drawn translucent, and no animation runs while the page stays.
class TransparentSurface : public QWidget {
public:
    static constexpr int kAnimationMs = 200;

    explicit TransparentSurface(QWidget* parent = nullptr);
    // Fills the surface with `content`; page changes of a builder (RebuildingWidget) cross-fade.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // The fading picture of the previous page while a change runs, else nullptr.
    FadingPicture* fadingPicture() const { return fading_ && fading_->parent() == this ? fading_.data() : nullptr; }

private:
    void fadeOut(QWidget* outgoing);

    QPointer<QWidget> content_;
    QPointer<FadingPicture> fading_;
};

} // namespace orvel
