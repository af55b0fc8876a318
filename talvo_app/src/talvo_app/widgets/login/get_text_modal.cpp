/*
 * Shows a one-line text prompt as a modal. open copies the GetTextModal settings; textEntry builds
 * the field, a hidden problem label and the cancel/confirm bar; the modal's close value becomes
 * the result. Pressing Enter in the field and pressing the confirm button both go through the same
 * finish step, which runs the validator before closing.
 */
#include "talvo_app/widgets/login/get_text_modal.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/modals/info_modal.h"
#include "orvel_components/base/other/styled_textfield.h"
#include "orvel_components/base/utils/layout.h"
#include "orvel_components/localizations/components_localizations.h"
#include "orvel_components/themes/app_theme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace talvo {
namespace {

QWidget* textEntry(const QString& initialText, const QString& fieldLabel,
                   const std::function<QString(const QString&)>& validate, const orvel::ModalCloser& close,
                   const QString& okText) {
    auto body = new QWidget;
    auto column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    auto problem = new QLabel;
    problem->setObjectName(QStringLiteral("validationMessage"));
    problem->setWordWrap(true);
    problem->setTextFormat(Qt::PlainText);
    problem->hide();
    // A non-empty validator answer is shown in the theme's destructive colour and the modal stays
    // open. With no validator, or an empty answer, the modal closes with the text.
    auto finish = [validate, close, problem](const QString& text) {
        const QString message = validate ? validate(text) : QString();
        if (!message.isEmpty()) {
            QPalette palette = problem->palette();
            palette.setColor(QPalette::WindowText, orvel::AppTheme::of(problem).palette.destructive);
            problem->setPalette(palette);
            problem->setText(message);
            problem->show();
            return;
        }
        close(QVariant(text));
    };
    orvel::StyledTextfieldOptions options;
    options.label = fieldLabel.isEmpty() ? QCoreApplication::translate("GetTextModal", "Text") : fieldLabel;
    options.onSubmitted = finish;
    auto field = new orvel::StyledTextfield(std::move(options));
    field->setText(initialText);
    column->addWidget(field);
    column->addWidget(problem);
    column->addWidget(new orvel::Gap(16));
    auto confirm = new orvel::Button(okText, [field, finish] { finish(field->text()); });
    column->addWidget(new orvel::CancelConfirmModalActionsBar(confirm, close));
    field->editor()->setFocus();
    return body;
}

} // namespace

QCoro::Task<std::optional<QString>> GetTextModal::open(QWidget* context) const {
    // The settings are copied into the body's captures, so building the body needs nothing from
    // this object.
    const QString initial = initialText;
    const QString label = fieldLabel;
    const auto check = validate;
    const QString okText = orvel::ComponentsLocalizations::of(context).ok;
    orvel::Modal modal;
    modal.body = orvel::ModalBody::simple(
        [initial, label, check, okText](const orvel::ModalCloser& close) {
            return textEntry(initial, label, check, close, okText);
        },
        title);
    const orvel::ModalType modalType = type;
    modal.type = [modalType](const QWidget*) { return modalType; };
    const QVariant result = co_await orvel::Modal::show(std::move(modal), context);
    // An invalid QVariant, such as one from closing without a value, gives nothing. A confirmed
    // empty field closes with a valid QVariant holding an empty string, so the result is an empty
    // string, not nothing.
    if (!result.isValid()) {
        co_return std::nullopt;
    }
    co_return result.toString();
}

} // namespace talvo
