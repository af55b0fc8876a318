/*
 * Builds informational and confirmation modals on top of Modal::show. InfoModal pads its content
 * section by 16 pixels at the sides and bottom and fixes the presentation type. ConfirmModal fills
 * an InfoModal with a description, an outline cancel button and a confirm button, then reduces the
 * closing value to a bool. The actions bars keep their buttons in step: cancel follows locale
 * changes, and the OK bar enables its button by giving Button the stored callback or none.
 */
#include "orvel_components/base/modals/info_modal.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/utils/layout.h"
#include "orvel_components/localizations/components_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvel {

InfoModalBody::InfoModalBody(const QString& text, QWidget* actionsBar, QWidget* parent) : QWidget(parent) {
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto label = new QLabel(text, this);
    QFont f = label->font();
    f.setPixelSize(16);
    label->setFont(f);
    label->setWordWrap(true);
    column->addWidget(label);
    if (actionsBar) {
        column->addWidget(actionsBar);
    }
}

QCoro::Task<QVariant> InfoModal::open(QWidget* position) const {
    Modal modal;
    // Copied so the lambdas hold their own values rather than pointing back into this InfoModal.
    const ModalSection inner = content;
    modal.body = ModalBody::simple(
        [inner](const ModalCloser& close) {
            auto padded = new QWidget;
            auto layout = new QVBoxLayout(padded);
            layout->setContentsMargins(16, 0, 16, 16);
            layout->addWidget(inner(close));
            return padded;
        },
        title);
    const ModalType modalType = type;
    // modal.type is a callable of the position widget; this one ignores the widget and returns the
    // stored type.
    modal.type = [modalType](const QWidget*) { return modalType; };
    co_return co_await Modal::show(std::move(modal), position);
}

ConfirmAction ConfirmAction::deleteAction(const QWidget* position) {
    return {ConfirmActionType::destructive, QStringLiteral("delete"), ComponentsLocalizations::of(position).deleteText};
}

CancelConfirmModalActionsBar::CancelConfirmModalActionsBar(QWidget* confirm, ModalCloser close,
                                                           std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent) {
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    auto cancel = new Button(ComponentsLocalizations::of(this).cancel, [close, onCancel] {
        if (onCancel) {
            onCancel();
        } else {
            close(QVariant());
        }
    }, ButtonType::outline, QString(), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(cancel);
    row->addWidget(confirm);
    cancel_ = cancel;
}

void CancelConfirmModalActionsBar::changeEvent(QEvent* event) {
    // The bar is built before it is placed in the window; its text follows the window's language.
    if (event->type() == QEvent::LocaleChange) {
        cancel_->setLabel(ComponentsLocalizations::of(this).cancel);
    }
    QWidget::changeEvent(event);
}

OkModalActionsBar::OkModalActionsBar(const QString& label, bool enabled, std::function<void()> onPressed, QWidget* parent)
    : QWidget(parent), onPressed_(std::move(onPressed)) {
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    button_ = new Button(label, nullptr, ButtonType::primary, QString(), this);
    row->addWidget(button_);
    // A Button with no callback is drawn disabled, so the flag is applied by giving or withholding
    // onPressed_.
    setEnabledFlag(enabled);
}

void OkModalActionsBar::setEnabledFlag(bool enabled) { button_->setOnPressed(enabled ? onPressed_ : nullptr); }

QCoro::Task<bool> ConfirmModal::open(QWidget* position) const {
    const QString text = description;
    const ConfirmAction confirmAction = action;
    const ComponentsLocalizations& texts = ComponentsLocalizations::of(position);
    InfoModal modal;
    modal.title = texts.confirmAction;
    modal.type = ModalType::dialog;
    modal.content = [text, confirmAction](const ModalCloser& close) -> QWidget* {
        const bool destructive = confirmAction.type == ConfirmActionType::destructive;
        // Confirm closes with true and Cancel with false; the other ways of closing give an empty
        // QVariant.
        auto confirm = new Button(confirmAction.text, [close] { close(true); },
                                  destructive ? ButtonType::destructive : ButtonType::primary,
                                  destructive ? QStringLiteral("delete") : confirmAction.icon);
        confirm->setObjectName(QStringLiteral("confirmButton"));
        // Return confirms a harmless action at once; a destructive one is never the default.
        if (!destructive) {
            focusFirstWhenShown(confirm);
        }
        return new InfoModalBody(text, new CancelConfirmModalActionsBar(confirm, close, [close] { close(false); }));
    };
    const QVariant result = co_await modal.open(position);
    // Only an explicit true counts; false and the empty value both yield false.
    co_return result.isValid() && result.toBool();
}

} // namespace orvel
