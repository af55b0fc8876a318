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

// Marks a control that toasts must leave uncovered (the record button): while it is shown below the
// toast column, toasts stack above it, as long as the window leaves room for them there.
void keepClearOfToasts(QWidget* widget);

// Wraps the screens below it so that toasts shown from anywhere are drawn above all of them, stacked at
// the bottom right. While it exists it is the presenter of ToastBuilder.
class ToastHost : public QWidget, public ToastPresenter {
    Q_OBJECT

public:
    explicit ToastHost(QWidget* child, QWidget* parent = nullptr);
    ~ToastHost() override;

    void present(const ToastRequest& request) override;
    QList<ToastWidget*> toasts() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutToasts();
    void remove(ToastWidget* toast);
    // The lowest bottom edge for a stack of toasts in the column [left, right) that covers no kept-clear
    // control.
    int toastsBottom(int left, int right, int stackHeight) const;

    QWidget* child_;
    QList<QPointer<ToastWidget>> toasts_;
};

} // namespace orvel
