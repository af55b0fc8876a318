#pragma once

#include "orvel_components/base/toasts/toast_builder.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace orvel {

class Tappable;

constexpr int kToastRightMargin = 16;
constexpr int kToastBottomMargin = 24;
constexpr int kToastSpacing = 8;
constexpr int kToastWidth = 360;
constexpr int kToastProgressHeight = 4;

QColor toastColor(ToastType type);

// One toast: title and subtitle on the type colour, a close button, a remaining-time bar when it
// closes by itself, and a horizontal swipe that dismisses it.
class ToastWidget : public QWidget {
    Q_OBJECT

public:
    ToastWidget(const ToastRequest& request, std::function<void(ToastWidget*)> onClosed, QWidget* parent);
    const ToastRequest& request() const { return request_; }
    // Share of the auto-close time still left (1 for a toast that stays).
    qreal remaining() const;
    void dismiss();
    Tappable* closeButton() const { return close_; }
    int swipeOffset() const { return swipeOffset_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ToastRequest request_;
    std::function<void(ToastWidget*)> onClosed_;
    Tappable* close_;
    QElapsedTimer elapsed_;
    QTimer tick_;
    int swipeStart_ = -1;
    int swipeOffset_ = 0;
    bool closed_ = false;
};

// The stack's place in `area`: at the bottom right, moved up just far enough to leave every control in
// `controls` free; where no such place exists, at the bottom right.
QRect toastStackPlace(const QRect& area, QSize stack, const QList<QRect>& controls);

// Where the controls a user can click lie in `window` (its coordinates), toasts and what they hold left out.
QList<QRect> clickableControlRects(QWidget* window);

// Wraps the screens below it so that toasts shown from anywhere are drawn above all of them, modals
// included (the toasts live on the top-level window and stay raised over every later child), stacked at
// the bottom right of this host, never over a control of the screen beneath them. While it exists it is
// the presenter of ToastBuilder.
class ToastHost : public QWidget, public ToastPresenter {
    Q_OBJECT

public:
    explicit ToastHost(QWidget* child, QWidget* parent = nullptr);
    ~ToastHost() override;

    void present(const ToastRequest& request) override;
    QList<ToastWidget*> toasts() const;

    void layoutToasts();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void remove(ToastWidget* toast);
    void raiseToasts();
    void watchWindow(QWidget* window);

    QWidget* child_;
    QList<QPointer<ToastWidget>> toasts_;
    QPointer<QWidget> window_;
    // While toasts are shown they follow the screen beneath them (a page change, a list that arrived).
    QTimer follow_;
};

} // namespace orvel
