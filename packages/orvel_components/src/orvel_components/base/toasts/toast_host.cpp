/*
 * Draws toasts as child widgets stacked at the bottom right of a host widget that wraps the app's
 * screens. ToastHost registers itself with ToastBuilder when constructed and unregisters when
 * destroyed. Each presented request becomes a ToastWidget, which reports its own closing back
 * through a callback so the host can re-lay out the survivors. Positions are recomputed on every
 * present, close and resize, and the stack is lifted above any visible widget marked with
 * keepClearOfToasts when the window has room for it there.
 */
#include "orvel_components/base/toasts/toast_host.h"

#include "orvel_components/base/tappable.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_components/localizations/components_localizations.h"
#include "orvel_components/themes/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvel {
namespace {
constexpr int kSwipeDismissDistance = 80;

QLabel* whiteLabel(const QString& text, int pixelSize, QFont::Weight weight, qreal opacity, QWidget* parent) {
    auto label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QPalette p = label->palette();
    QColor white(Qt::white);
    white.setAlphaF(static_cast<float>(opacity));
    p.setColor(QPalette::WindowText, white);
    label->setPalette(p);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

QColor toastColor(ToastType type) {
    switch (type) {
    case ToastType::success: return standardGreen();
    case ToastType::info: return standardBlue();
    case ToastType::error: return standardRed();
    case ToastType::warning: return standardOrange();
    }
    return standardBlue();
}

ToastWidget::ToastWidget(const ToastRequest& request, std::function<void(ToastWidget*)> onClosed, QWidget* parent)
    : QWidget(parent), request_(request), onClosed_(std::move(onClosed)) {
    setAttribute(Qt::WA_StyledBackground, false);
    auto row = new QHBoxLayout(this);
    // The bottom margin grows by the progress bar height for auto-closing toasts, so the text does
    // not overlap the bar that paintEvent draws along the bottom edge.
    row->setContentsMargins(18, 12, 10, 12 + (request_.autoClose ? kToastProgressHeight : 0));
    row->setSpacing(8);
    auto column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(whiteLabel(request_.title, 14, QFont::DemiBold, 1.0, this));
    if (request_.subtitle && !request_.subtitle->isEmpty()) {
        column->addWidget(whiteLabel(*request_.subtitle, 13, QFont::Normal, 0.7, this));
    }
    row->addLayout(column, 1);
    auto icon = new IconView(QStringLiteral("close"), 18);
    icon->setColor(Qt::white);
    SimpleTappable::Options options;
    options.padding = QMargins(4, 4, 4, 4);
    options.radius = 12;
    close_ = new SimpleTappable(icon, [this] { dismiss(); }, options, this);
    close_->setAccessibleName(ComponentsLocalizations::of(this).close);
    row->addWidget(close_, 0, Qt::AlignTop);
    setFixedWidth(kToastWidth);
    if (request_.autoClose) {
        elapsed_.start();
        // A 16 ms tick, about 60 repaints a second, redraws the shrinking bar and dismisses the
        // toast once the share left reaches zero.
        tick_.setInterval(16);
        connect(&tick_, &QTimer::timeout, this, [this] {
            if (remaining() <= 0) {
                dismiss();
            } else {
                update();
            }
        });
        tick_.start();
    }
}

qreal ToastWidget::remaining() const {
    if (!request_.autoClose) {
        return 1.0;
    }
    const qreal total = static_cast<qreal>(request_.autoClose->count());
    // Example: with 3000 ms total and 750 ms elapsed, 1 - 750/3000 gives 0.75. Past the duration
    // the value clamps at 0, and a zero or negative duration counts as already expired.
    return total <= 0 ? 0.0 : qMax<qreal>(0.0, 1.0 - elapsed_.elapsed() / total);
}

void ToastWidget::dismiss() {
    // closed_ stops a second dismissal, for example a tick and a click on close arriving together,
    // so onClosed_ runs once and deleteLater is queued once.
    if (closed_) {
        return;
    }
    closed_ = true;
    tick_.stop();
    // Hidden at once because deletion is deferred to the event loop.
    hide();
    if (onClosed_) {
        onClosed_(this);
    }
    deleteLater();
}

void ToastWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = toastColor(request_.type);
    QColor fill = base;
    fill.setAlphaF(0.8f);
    QColor border = base;
    border.setAlphaF(0.9f);
    // The inset of 0.6 px keeps the 1.2 px border stroke, drawn last, inside the widget rect.
    const QRectF box = QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6);
    QPainterPath path;
    path.addRoundedRect(box, 20, 20);
    painter.fillPath(path, fill);
    if (request_.autoClose) {
        // The bar sits inside the rounded shape, at its bottom edge.
        painter.save();
        painter.setClipPath(path);
        const QRectF track(box.left(), box.bottom() - kToastProgressHeight, box.width(), kToastProgressHeight);
        QColor trackColor = base;
        trackColor.setAlphaF(0.2f);
        painter.fillRect(track, trackColor);
        // The filled part shrinks from the right as remaining() falls from 1 to 0.
        painter.fillRect(QRectF(track.left(), track.top(), track.width() * remaining(), track.height()), base);
        painter.restore();
    }
    painter.setPen(QPen(border, 1.2));
    painter.drawPath(path);
}

void ToastWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The press position is kept in global x; a swipeStart_ of -1 means no swipe is in
        // progress.
        swipeStart_ = qRound(event->globalPosition().x());
    }
}

void ToastWidget::mouseMoveEvent(QMouseEvent* event) {
    if (swipeStart_ < 0) {
        return;
    }
    const int offset = qRound(event->globalPosition().x()) - swipeStart_;
    // offset is the total drag since the press, so subtracting the previous swipeOffset_ moves the
    // toast only by the change since the last event. Example: a press at 100 followed by moves to
    // 130 and 150 shifts it by 30 and then by 20.
    move(pos().x() + offset - swipeOffset_, pos().y());
    swipeOffset_ = offset;
}

void ToastWidget::mouseReleaseEvent(QMouseEvent*) {
    if (swipeStart_ < 0) {
        return;
    }
    swipeStart_ = -1;
    // A horizontal drag of 80 px or more in either direction dismisses the toast; a shorter one
    // snaps back by undoing the accumulated offset.
    if (qAbs(swipeOffset_) >= kSwipeDismissDistance) {
        dismiss();
        return;
    }
    move(pos().x() - swipeOffset_, pos().y());
    swipeOffset_ = 0;
}

ToastHost::ToastHost(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child_) {
        layout->addWidget(child_);
    }
    ToastBuilder::installPresenter(this);
}

ToastHost::~ToastHost() { ToastBuilder::uninstallPresenter(this); }

void ToastHost::present(const ToastRequest& request) {
    // The toast is a child of this host, so it is destroyed with it; the callback removes it from
    // the stack when it closes.
    auto toast = new ToastWidget(request, [this](ToastWidget* closed) { remove(closed); }, this);
    toast->adjustSize();
    // toasts_ holds QPointers, so a toast deleted later turns null instead of dangling.
    toasts_.append(toast);
    toast->show();
    toast->raise();
    layoutToasts();
}

QList<ToastWidget*> ToastHost::toasts() const {
    QList<ToastWidget*> alive;
    for (const auto& toast : toasts_) {
        // Deleted (null) and hidden, that is dismissed, toasts are skipped.
        if (toast && !toast->isHidden()) {
            alive.append(toast);
        }
    }
    return alive;
}

void ToastHost::remove(ToastWidget* toast) {
    toasts_.removeAll(toast);
    layoutToasts();
}

namespace {
const char* const keepClearProperty = "orvelKeepClearOfToasts";
}

void keepClearOfToasts(QWidget* widget) {
    widget->setProperty(keepClearProperty, true);
}

int ToastHost::toastsBottom(int left, int right, int stackHeight) const {
    // The bottom starts at the default baseline above the bottom margin and can only move up.
    const int lowest = height() - kToastBottomMargin;
    int bottom = lowest;
    for (const QWidget* kept : findChildren<QWidget*>()) {
        if (!kept->property(keepClearProperty).toBool() || !kept->isVisibleTo(this)) {
            continue;
        }
        const QRect area(kept->mapTo(this, QPoint(0, 0)), kept->size());
        // A kept-clear widget counts only if it overlaps the column horizontally and its top is
        // above the current bottom; the stack then ends one spacing above it. Example: a host 800
        // px tall starts at 776, and a button whose top is at 700 moves the bottom to 692.
        if (area.right() >= left && area.left() < right && area.top() < bottom) {
            bottom = area.top() - kToastSpacing;
        }
    }
    // A window too small to show a toast above the control (the compact home) shows it where it fits.
    return bottom - stackHeight >= 0 ? bottom : lowest;
}

void ToastHost::layoutToasts() {
    // Newest at the bottom; older ones move up.
    const QList<ToastWidget*> alive = toasts();
    // The column is 360 px wide when the host is wide enough, otherwise the host width minus both
    // right margins, but never narrower than 120.
    const int columnWidth = qMin(kToastWidth, qMax(120, this->width() - 2 * kToastRightMargin));
    int stackHeight = 0;
    for (ToastWidget* toast : alive) {
        // Each toast's height at the column width plus spacing is summed, so toastsBottom can
        // check whether the whole stack fits above a kept-clear control.
        stackHeight += (toast->heightForWidth(columnWidth) > 0 ? toast->heightForWidth(columnWidth)
                                                               : toast->sizeHint().height()) +
                       kToastSpacing;
    }
    int bottom = toastsBottom(this->width() - kToastRightMargin - columnWidth,
                              this->width() - kToastRightMargin, stackHeight);
    // Walking backwards places the newest toast lowest and each older one above it.
    for (auto it = alive.crbegin(); it != alive.crend(); ++it) {
        ToastWidget* toast = *it;
        const int width = qMin(kToastWidth, qMax(120, this->width() - 2 * kToastRightMargin));
        toast->setFixedWidth(width);
        const int height = toast->heightForWidth(width) > 0 ? toast->heightForWidth(width) : toast->sizeHint().height();
        // Adding swipeOffset keeps a toast that is being dragged at its dragged position if the
        // layout runs mid-swipe.
        toast->setGeometry(this->width() - kToastRightMargin - width + toast->swipeOffset(), bottom - height, width, height);
        toast->raise();
        bottom -= height + kToastSpacing;
    }
}

void ToastHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutToasts();
}

} // namespace orvel
