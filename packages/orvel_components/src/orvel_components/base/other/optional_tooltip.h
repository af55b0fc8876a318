#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace orvel {

constexpr int kTooltipWaitMs = 250;

// Shows a tooltip for a widget after the pointer rested on it for 250 ms and hides it the moment the
// pointer leaves. An empty text means no tooltip at all. Installed as an event filter on the target.
class TooltipController : public QObject {
public:
    explicit TooltipController(QWidget* target);
    void setText(const QString& text);
    const QString& text() const { return text_; }
    bool isShowing() const { return showing_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();
    void hide();

    QPointer<QWidget> target_;
    QString text_;
    QTimer wait_;
    bool showing_ = false;
};

// Wraps a child; with a text the child gets the delayed tooltip, without one it is just the child.
class OptionalTooltip : public QWidget {
public:
    OptionalTooltip(const QString& text, QWidget* child, QWidget* parent = nullptr);
    TooltipController* controller() const { return controller_; }

private:
    TooltipController* controller_;
};

} // namespace orvel
