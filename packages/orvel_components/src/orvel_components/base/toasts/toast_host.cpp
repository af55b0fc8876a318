#include "orvel_components/base/toasts/toast_host.h"

#include "orvel_components/base/tappable.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_components/localizations/components_localizations.h"
#include "orvel_components/themes/app_theme.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextEdit>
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
    return total <= 0 ? 0.0 : qMax<qreal>(0.0, 1.0 - elapsed_.elapsed() / total);
}

void ToastWidget::dismiss() {
    if (closed_) {
        return;
    }
    closed_ = true;
    tick_.stop();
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
        painter.fillRect(QRectF(track.left(), track.top(), track.width() * remaining(), track.height()), base);
        painter.restore();
    }
    painter.setPen(QPen(border, 1.2));
    painter.drawPath(path);
}

void ToastWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        swipeStart_ = qRound(event->globalPosition().x());
    }
}

void ToastWidget::mouseMoveEvent(QMouseEvent* event) {
    if (swipeStart_ < 0) {
        return;
    }
    const int offset = qRound(event->globalPosition().x()) - swipeStart_;
    move(pos().x() + offset - swipeOffset_, pos().y());
    swipeOffset_ = offset;
}

void ToastWidget::mouseReleaseEvent(QMouseEvent*) {
    if (swipeStart_ < 0) {
        return;
    }
    swipeStart_ = -1;
    if (qAbs(swipeOffset_) >= kSwipeDismissDistance) {
        dismiss();
        return;
    }
    move(pos().x() - swipeOffset_, pos().y());
    swipeOffset_ = 0;
}

QRect toastStackPlace(const QRect& area, QSize stack, const QList<QRect>& controls) {
    const int right = area.right() + 1 - kToastRightMargin;
    const QRect standard(right - stack.width(), area.bottom() + 1 - kToastBottomMargin - stack.height(),
                         stack.width(), stack.height());
    QRect place = standard;
    while (place.top() >= area.top()) {
        int above = place.bottom() + 1;
        for (const QRect& control : controls) {
            if (control.intersects(place)) {
                above = qMin(above, control.top());
            }
        }
        if (above > place.bottom()) {
            return place;
        }
        place.moveBottom(above - 1 - kToastSpacing);
    }
    return standard;
}

namespace {
bool isClickableControl(const QWidget* widget) {
    if (auto tappable = qobject_cast<const Tappable*>(widget)) {
        return tappable->isTapEnabled();
    }
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget);
}

// The part of the widget its ancestors let show (a row scrolled out of its list shows nothing).
QRect shownRect(QWidget* widget, QWidget* window) {
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (QWidget* ancestor = widget->parentWidget(); ancestor && ancestor != window;
         ancestor = ancestor->parentWidget()) {
        shown &= QRect(ancestor->mapTo(window, QPoint(0, 0)), ancestor->size());
    }
    return shown & window->rect();
}
} // namespace

QList<QRect> clickableControlRects(QWidget* window) {
    QList<QRect> rects;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!isClickableControl(widget) || !widget->isVisible() || !widget->isEnabled() ||
            widget->testAttribute(Qt::WA_TransparentForMouseEvents)) {
            continue;
        }
        bool inToast = false;
        for (QWidget* w = widget; w && w != window; w = w->parentWidget()) {
            inToast = inToast || qobject_cast<ToastWidget*>(w);
        }
        const QRect shown = shownRect(widget, window);
        if (!inToast && !shown.isEmpty()) {
            rects.append(shown);
        }
    }
    return rects;
}

ToastHost::ToastHost(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child_) {
        layout->addWidget(child_);
    }
    follow_.setInterval(250);
    connect(&follow_, &QTimer::timeout, this, &ToastHost::layoutToasts);
    ToastBuilder::installPresenter(this);
}

ToastHost::~ToastHost() {
    ToastBuilder::uninstallPresenter(this);
    // The toasts live on the window, which may outlive this host (a replaced screen tree).
    for (const auto& toast : toasts_) {
        delete toast.data();
    }
}

void ToastHost::present(const ToastRequest& request) {
    QWidget* top = window();
    watchWindow(top);
    auto toast = new ToastWidget(
        request, [this](ToastWidget* closed) { remove(closed); }, top);
    toast->adjustSize();
    toasts_.append(toast);
    toast->show();
    follow_.start();
    layoutToasts();
    raiseToasts();
}

void ToastHost::watchWindow(QWidget* window) {
    if (window_ == window) {
        return;
    }
    if (window_) {
        window_->removeEventFilter(this);
    }
    window_ = window;
    window_->installEventFilter(this);
}

bool ToastHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::ChildAdded) {
        // A modal or pop-up raises itself once it is built: lift the toasts above it afterwards.
        auto added = static_cast<QChildEvent*>(event)->child();
        if (!qobject_cast<ToastWidget*>(added)) {
            QMetaObject::invokeMethod(
                this, [this] { raiseToasts(); }, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ToastHost::raiseToasts() {
    for (ToastWidget* toast : toasts()) {
        toast->raise();
    }
}

QList<ToastWidget*> ToastHost::toasts() const {
    QList<ToastWidget*> alive;
    for (const auto& toast : toasts_) {
        if (toast && !toast->isHidden()) {
            alive.append(toast);
        }
    }
    return alive;
}

void ToastHost::remove(ToastWidget* toast) {
    toasts_.removeAll(toast);
    if (toasts().isEmpty()) {
        follow_.stop();
    }
    layoutToasts();
}

void ToastHost::layoutToasts() {
    const QList<ToastWidget*> alive = toasts();
    if (alive.isEmpty() || !window_) {
        return;
    }
    // Newest at the bottom; older ones above it.
    const int width = qMin(kToastWidth, qMax(120, this->width() - 2 * kToastRightMargin));
    QList<int> heights;
    int total = 0;
    for (ToastWidget* toast : alive) {
        toast->setFixedWidth(width);
        const int height = toast->heightForWidth(width) > 0 ? toast->heightForWidth(width) : toast->sizeHint().height();
        heights.append(height);
        total += height + (heights.size() > 1 ? kToastSpacing : 0);
    }
    const QRect area(mapTo(window_, QPoint(0, 0)), size());
    const QRect stack = toastStackPlace(area, QSize(width, total), clickableControlRects(window_));
    int bottom = stack.bottom() + 1;
    for (qsizetype i = alive.size() - 1; i >= 0; --i) {
        ToastWidget* toast = alive[i];
        const QRect place(stack.left() + toast->swipeOffset(), bottom - heights[i], width, heights[i]);
        if (toast->geometry() != place) {
            toast->setGeometry(place);
        }
        bottom -= heights[i] + kToastSpacing;
    }
}

void ToastHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutToasts();
}

} // namespace orvel
