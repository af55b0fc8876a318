/*
 * Opens a modal that fills most of the window and awaits the value it closes with: a size-capped
 * dialog in wide windows, a full-height bottom sheet otherwise. The content builder gets a closer
 * that reaches the overlay only while it still exists. CupertinoModalPageContainer gives such
 * content a title row with a close button.
 */
#include "orvel_components/base/modals/adaptive_cupertino_modal.h"

#include "orvel_components/base/tappable.h"

#include <QCoroSignal>
#include "orvel_components/icons/material_icons.h"
#include "orvel_components/localizations/components_localizations.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvel {

QCoro::Task<QVariant> AdaptiveCupertinoModal::show(QWidget* position,
                                                   std::function<QWidget*(bool, const ModalCloser&)> contentBuilder,
                                                   std::vector<BlocDefiner> blocs) {
    QWidget* window = position->window();
    const bool popup = showsAsPopup(window->width());
    ModalResult result;
    auto overlay = new ModalOverlay(window, popup ? ModalPresentation::dialog : ModalPresentation::bottomSheet, &result);
    // setPanelLimits switches the overlay to full-height layout; for a sheet the limit is the
    // whole window with no margin.
    overlay->setPanelLimits(popup ? kMaxPopupSize : QSize(window->width(), window->height()), popup ? kPopupMargin : 0);
    // The overlay deletes itself after closing, so the closer checks the QPointer before
    // forwarding.
    QPointer<ModalOverlay> guard(overlay);
    const ModalCloser close = [guard](const QVariant& value) {
        if (guard) {
            guard->close(value);
        }
    };
    QWidget* content = contentBuilder(popup, close);
    overlay->setPanelContent(blocs.empty() ? content : MultiBlocProvider::build(blocs, content));
    // ModalResult lives in this coroutine frame. The overlay's destructor also finishes it, so the
    // await ends even when the overlay goes away without close.
    co_return co_await qCoro(&result, &ModalResult::done);
}

CupertinoModalPageContainer::CupertinoModalPageContainer(const QString& title, QWidget* body,
                                                         std::function<void()> onClose, QWidget* parent)
    : QWidget(parent) {
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(8);
    auto header = new QGridLayout;
    header->setContentsMargins(12, 0, 12, 0);
    auto titleLabel = new QLabel(title, this);
    QFont f = titleLabel->font();
    f.setPixelSize(18);
    f.setWeight(QFont::DemiBold);
    titleLabel->setFont(f);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true); // a long title takes a second line rather than being cut
    // With a column span of 3 the title is centred across the row; the close button is then put in
    // cell 0,0 on top of it, aligned left.
    header->addWidget(titleLabel, 0, 0, 1, 3);
    SimpleTappable::Options options;
    options.padding = QMargins(6, 6, 6, 6);
    options.radius = 16;
    options.tooltip = ComponentsLocalizations::of(parent).close;
    auto closeButton = new SimpleTappable(new IconView(QStringLiteral("close"), 18), std::move(onClose), options, this);
    header->addWidget(closeButton, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(body, 1);
}

} // namespace orvel
