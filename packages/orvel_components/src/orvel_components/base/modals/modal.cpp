/*
 * Shows modal content over a window. A dimming ModalOverlay covers the whole window and holds a
 * ModalPanel, either centred as a dialog or anchored to the bottom as a sheet. Modal::show builds
 * the page, hands it to the overlay and awaits ModalResult::done, which is emitted once, whether
 * close or the overlay's destructor finishes it. The panel feeds drag gestures into the overlay's
 * drag state. The overlay refits the panel when the window resizes or the content's layout
 * changes, and keeps Tab focus cycling inside the panel.
 */
#include "orvel_components/base/modals/modal.h"

#include "orvel_components/base/utils/layout.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/tappable.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_components/localizations/components_localizations.h"
#include "orvel_components/themes/app_theme.h"
#include "orvel_utils/widgets/focus_chain.h"

#include <QApplication>
#include <QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace orvel {

ModalPresentation resolveModalPresentation(ModalType type, int windowWidth) {
    // A dialog type always gives a dialog; otherwise the window must be wider than
    // kDialogMinWindowWidth. At exactly that width a mobileBottomSheetAndDesktopDialog modal
    // becomes a sheet.
    if (type == ModalType::dialog || windowWidth > kDialogMinWindowWidth) {
        return ModalPresentation::dialog;
    }
    return ModalPresentation::bottomSheet;
}

ModalBody ModalBody::simple(ModalSection content, const QString& title) {
    ModalBody body;
    body.title = title;
    body.content = {std::move(content)};
    return body;
}

ModalTitle::ModalTitle(const QString& title, QWidget* parent) : QLabel(title, parent) {
    QFont f = font();
    f.setPixelSize(22);
    f.setWeight(QFont::Bold);
    setFont(f);
    setWordWrap(true);
    setContentsMargins(16, 16, 16, 16);
}

SimpleTappable* ModalTappable(const QString& icon, const QString& tooltip, std::function<void()> onTap, QWidget* parent) {
    SimpleTappable::Options options;
    options.tooltip = tooltip;
    options.padding = QMargins(8, 8, 8, 8);
    options.radius = 8;
    return new SimpleTappable(new IconView(icon, 20), std::move(onTap), options, parent);
}

void ModalResult::finish(const QVariant& value) {
    // This guard is needed because close() finishes the result and the overlay's destructor
    // finishes it again with an empty value.
    if (finished_) {
        return;
    }
    finished_ = true;
    Q_EMIT done(value);
}

namespace {
// A dialog gets four rounded corners. A sheet rounds only its top two corners with quadratic
// curves and runs straight down to the bottom edge, where the path closes.
QPainterPath panelPath(const QRectF& r, bool sheet) {
    QPainterPath path;
    if (!sheet) {
        path.addRoundedRect(r, kModalRadius, kModalRadius);
        return path;
    }
    const qreal k = kModalRadius;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + k);
    path.quadTo(r.left(), r.top(), r.left() + k, r.top());
    path.lineTo(r.right() - k, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + k);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    return path;
}
} // namespace

class ModalPanel : public QWidget {
public:
    ModalPanel(ModalOverlay* overlay) : QWidget(overlay), overlay_(overlay) {
        auto layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool sheet = overlay_->presentation_ == ModalPresentation::bottomSheet;
        const QPainterPath path = panelPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, sheet ? 0 : -0.5), sheet);
        painter.fillPath(path, theme.palette.background);
        painter.setPen(QPen(theme.palette.border, 1));
        painter.drawPath(path);
        if (sheet) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme.palette.border);
            painter.drawRoundedRect(QRectF(width() / 2.0 - 18, 6, 36, 4), 2, 2);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (overlay_->presentation_ == ModalPresentation::bottomSheet && event->button() == Qt::LeftButton) {
            // dragStart_ at -1 means no drag, and only a left press on a sheet starts one. The
            // press is measured in global y, because the panel moving under the cursor would shift
            // local coordinates.
            overlay_->dragStart_ = qRound(event->globalPosition().y());
        }
        // The press is accepted so it does not reach the overlay's mousePressEvent, which closes
        // on clicks outside the panel.
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (overlay_->dragStart_ >= 0) {
            // Only downward movement counts, and dragging above the start clamps to 0; layoutPanel
            // adds the offset to the sheet's top.
            overlay_->dragOffset_ = qMax(0, qRound(event->globalPosition().y()) - overlay_->dragStart_);
            overlay_->layoutPanel();
        }
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (overlay_->dragStart_ < 0) {
            return;
        }
        overlay_->dragStart_ = -1;
        // Dragged down by a quarter of its height (or 120 pixels): dismissed.
        if (overlay_->dragOffset_ > qMin(120, height() / 4)) {
            overlay_->close(QVariant());
            return;
        }
        overlay_->dragOffset_ = 0;
        overlay_->layoutPanel();
    }

private:
    ModalOverlay* overlay_;
};

ModalOverlay::ModalOverlay(QWidget* window, ModalPresentation presentation, ModalResult* result)
    : QWidget(window), result_(result), presentation_(presentation), panel_(new ModalPanel(this)) {
    // The overlay covers the whole window. The filter on the window keeps it that size on resize,
    // and the filter on the panel refits the panel when its layout changes.
    setGeometry(window->rect());
    setFocusPolicy(Qt::StrongFocus);
    window->installEventFilter(this);
    panel_->installEventFilter(this);
    fade_.setDuration(180);
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    fade_.setEasingCurve(QEasingCurve::OutCubic);
    // The 180 ms fade drives dim_ from 0 to 1, and paintEvent scales the backdrop alpha by it.
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        dim_ = v.toReal();
        update();
    });
    fade_.start();
    show();
    raise();
}

ModalOverlay::~ModalOverlay() {
    // An overlay destroyed without close, for example together with its window, still ends the
    // awaiting show with an empty value.
    if (result_) {
        result_->finish(QVariant());
    }
}

void ModalOverlay::setPanelContent(QWidget* content) {
    content_ = content;
    panel_->layout()->addWidget(content);
    layoutPanel();
    panel_->show();
    // The keyboard works in the modal at once (Escape reaches the overlay from any of its controls).
    setFocus();
    focusFirstControl();
}

void ModalOverlay::focusFirstControl() {
    // A marked control first (a safe default button), then the first field to fill in, then the first
    // button, then the first control of the content; the title row's close button only when there is
    // nothing else.
    QWidget* marked = nullptr;
    QWidget* field = nullptr;
    QWidget* button = nullptr;
    QWidget* first = nullptr;
    QWidget* closeButton = nullptr;
    // Hidden and disabled controls are skipped. For example, content with a line edit and a Button
    // focuses the line edit unless a control is marked focus-first.
    for (QWidget* candidate : tabStopsIn(content_)) {
        if (!candidate->isVisibleTo(panel_) || !candidate->isEnabled()) {
            continue;
        }
        if (!marked && isMarkedFocusFirst(candidate)) {
            marked = candidate;
        }
        if (!field && (qobject_cast<QLineEdit*>(candidate) || qobject_cast<QPlainTextEdit*>(candidate))) {
            field = candidate;
        }
        if (!button && dynamic_cast<Button*>(candidate)) {
            button = candidate;
        }
        if (!first && candidate->objectName() != QStringLiteral("modalCloseButton")) {
            first = candidate;
        }
        if (!closeButton && candidate->objectName() == QStringLiteral("modalCloseButton")) {
            closeButton = candidate;
        }
    }
    if (QWidget* start = marked ? marked : field ? field : button ? button : first ? first : closeButton) {
        start->setFocus(Qt::OtherFocusReason);
    }
}

void ModalOverlay::setPanelLimits(QSize maximum, int margin) {
    maximum_ = maximum;
    margin_ = margin;
    // From here on the panel takes the full available height instead of its content's height.
    fullHeight_ = true;
    layoutPanel();
}

void ModalOverlay::close(const QVariant& value) {
    // Repeated calls, such as Escape followed by a click, are ignored; deleteLater defers the
    // deletion until control returns to the event loop.
    if (closing_) {
        return;
    }
    closing_ = true;
    hide();
    if (result_) {
        result_->finish(value);
    }
    deleteLater();
}

void ModalOverlay::layoutPanel() {
    const QRect area = rect();
    if (presentation_ == ModalPresentation::dialog) {
        // For example, with a maximum of 800 x 750, a margin of 32 and a 1000 x 700 window, full
        // height gives 800 x 636 at (100, 32).
        const int width = qMin(maximum_.width(), area.width() - 2 * margin_);
        const int maxHeight = qMin(maximum_.height(), area.height() - 2 * margin_);
        // A non-positive height-for-width answer falls back to the size hint.
        int height = fullHeight_ ? maxHeight : panel_->heightForWidth(width);
        if (height <= 0) {
            height = panel_->sizeHint().height();
        }
        height = qMin(height, maxHeight);
        panel_->setGeometry((area.width() - width) / 2, (area.height() - height) / 2, width, height);
    } else {
        const int width = area.width();
        // For example, in an 800-pixel window, content 300 high gives min(316, 776) = 316 at y
        // 484; full height gives 776 at y 24. dragOffset_ pushes the sheet down while it is
        // dragged.
        int height = fullHeight_ ? area.height() - 24 : panel_->heightForWidth(width);
        if (height <= 0) {
            height = panel_->sizeHint().height();
        }
        height = qMin(height + 16, area.height() - 24);
        panel_->setGeometry(0, area.height() - height + dragOffset_, width, height);
    }
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutPanel();
    } else if (watched == panel_ && event->type() == QEvent::LayoutRequest) {
        // The content changed its size (a list arrived, an item was marked): fit the panel to it. Content
        // that arrived after the modal opened (a field once loading ends) takes the focus the overlay kept.
        QMetaObject::invokeMethod(
            this,
            [this] {
                layoutPanel();
                // This runs only while the overlay itself still holds focus, so a control the user
                // already focused keeps it.
                if (content_ && QApplication::focusWidget() == this) {
                    focusFirstControl();
                }
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void ModalOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The backdrop is black at up to 45% alpha: 0.45 * 255 * 1.0 rounds to 115 once the fade ends.
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.45 * 255 * dim_)));
}

void ModalOverlay::mousePressEvent(QMouseEvent* event) {
    // A click on the dimmed backdrop dismisses the modal with an empty value.
    if (!panel_->geometry().contains(event->position().toPoint())) {
        close(QVariant());
    }
}

void ModalOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close(QVariant());
        return;
    }
    QWidget::keyPressEvent(event);
}

QList<QWidget*> ModalOverlay::reachableControls() const {
    QList<QWidget*> controls;
    for (QWidget* control : tabStopsIn(panel_)) {
        if (control->isVisibleTo(panel_) && control->isEnabled()) {
            controls << control;
        }
    }
    return controls;
}

bool ModalOverlay::focusNextPrevChild(bool next) {
    // Tab and Backtab cycle through the panel's visible, enabled tab stops, so focus cannot leave
    // the modal; returning true even with no controls swallows the key.
    const QList<QWidget*> controls = reachableControls();
    if (controls.isEmpty()) {
        return true;
    }
    const qsizetype at = controls.indexOf(QApplication::focusWidget());
    qsizetype target = 0;
    if (at < 0) {
        target = next ? 0 : controls.size() - 1;
    } else {
        // For example, with 3 controls and focus on index 0, next gives 1 and previous gives (0 +
        // 2) % 3 = 2, the last.
        target = (at + (next ? 1 : controls.size() - 1)) % controls.size();
    }
    controls[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QWidget* buildModalPage(const ModalBody& body, const ModalCloser& close) {
    auto page = new QWidget;
    auto column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    auto titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 12, 0);
    QWidget* title = body.titleBuilder ? body.titleBuilder() : new ModalTitle(body.title);
    titleRow->addWidget(title, 1);
    auto closeButton = ModalTappable(QStringLiteral("close"), ComponentsLocalizations::of(nullptr).close,
                                     [close] { close(QVariant()); });
    // Modal::show and focusFirstControl find the close button by this name.
    closeButton->setObjectName(QStringLiteral("modalCloseButton"));
    titleRow->addWidget(closeButton, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);
    for (const ModalSection& section : body.content) {
        // Every section gets the same closer, so any of them can end the modal with a value.
        column->addWidget(section(close));
    }
    return page;
}

QCoro::Task<QVariant> Modal::show(Modal modal, QWidget* position) {
    QWidget* window = position->window();
    const ModalPresentation presentation = resolveModalPresentation(modal.type(position), window->width());
    ModalResult result;
    // The overlay keeps a pointer to this frame-local ModalResult and finishes it on close or on
    // destruction.
    auto overlay = new ModalOverlay(window, presentation, &result);
    QPointer<ModalOverlay> guard(overlay);
    const ModalCloser close = [guard](const QVariant& value) {
        if (guard) {
            guard->close(value);
        }
    };
    // A pageBuilder supplies the whole page, title row included; otherwise buildModalPage adds the
    // default title row and the sections.
    QWidget* page = modal.body.pageBuilder ? modal.body.pageBuilder(close) : buildModalPage(modal.body, close);
    overlay->setPanelContent(page);
    // The close button's tooltip follows the language of the window it is shown in.
    if (auto closeButton = page->findChild<SimpleTappable*>(QStringLiteral("modalCloseButton"))) {
        closeButton->setTooltipText(ComponentsLocalizations::of(position).close);
    }
    const QVariant value = co_await qCoro(&result, &ModalResult::done);
    co_return value;
}

} // namespace orvel
