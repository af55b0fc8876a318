/*
 * Runs the forgot-password modal as a small state machine held in a data subject. create builds
 * the object, open shows a modal whose body a DataSubjectBuilder rebuilds on each state change,
 * and view picks the widgets for each state. The Senden and retry buttons start sendRequest, which
 * moves the state from enterEmail or failed to loading, then to result or failed. The field keeps
 * the email subject up to date, so the request sends whatever was typed last.
 */
#include "talvo_app/widgets/login/forgot_password_modal.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/modals/modal.h"
#include "orvel_components/base/other/alert.h"
#include "orvel_components/base/other/progress_indicator.h"
#include "orvel_components/base/other/styled_textfield.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/data_subject/data_subject_builder.h"
#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace talvo {

// Built with new because the constructor is private; the object must live in a shared_ptr for
// shared_from_this in open and sendRequest to work.
std::shared_ptr<ForgotPasswordModal> ForgotPasswordModal::create(
    QString email, std::shared_ptr<orvel::OrvelAuthLoginController> loginController) {
    return std::shared_ptr<ForgotPasswordModal>(new ForgotPasswordModal(std::move(email), std::move(loginController)));
}

QCoro::Task<> ForgotPasswordModal::sendRequest() {
    // Keeps the object alive across the await, even if the modal closes and drops its other
    // references meanwhile.
    auto self = shared_from_this();
    // A second press while a request runs is ignored, so at most one request is in flight.
    if (state_.value() == ForgotPasswordModalState::loading) {
        co_return;
    }
    state_.add(ForgotPasswordModalState::loading);
    try {
        co_await loginController_->requestPasswordReset(email_.value());
        state_.add(ForgotPasswordModalState::result);
    } catch (const std::exception& error) {
        // failure_ is set before the state changes, because the failed view built on that change
        // reads it through failure().
        failure_ = orvel::errorText(error);
        orvel::logLine(QStringLiteral("Password reset request failed: ") + failure_);
        state_.add(ForgotPasswordModalState::failed);
    }
}

namespace {

QWidget* column(const QList<QWidget*>& children) {
    auto body = new QWidget;
    auto layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 0, 16, 16);
    layout->setSpacing(16);
    for (QWidget* child : children) {
        layout->addWidget(child);
    }
    return body;
}

// Called with each new state; it returns a fresh widget tree for that state.
QWidget* view(const std::shared_ptr<ForgotPasswordModal>& modal, ForgotPasswordModalState state,
              const orvel::ModalCloser& close) {
    switch (state) {
    case ForgotPasswordModalState::enterEmail: {
        orvel::StyledTextfieldOptions options;
        options.label = QCoreApplication::translate("ForgotPasswordModal", "E-Mail-Adresse");
        options.keyboardType = Qt::ImhEmailCharactersOnly;
        options.autofillHints = {QStringLiteral("email")};
        // The field's callback holds only a weak reference and does nothing once the modal object
        // is gone.
        std::weak_ptr<ForgotPasswordModal> weak = modal;
        options.onChanged = [weak](const QString& text) {
            if (auto alive = weak.lock()) {
                alive->email().add(text);
            }
        };
        auto field = new orvel::StyledTextfield(std::move(options));
        // Prefilled from the email subject, which starts as the address given to create.
        field->setText(modal->email().value());
        return column({field, new orvel::Button(QCoreApplication::translate("ForgotPasswordModal", "Senden"),
                                                [modal] { orvel::fireAndForget(modal->sendRequest()); })});
    }
    case ForgotPasswordModalState::loading: {
        auto holder = new QWidget;
        auto layout = new QVBoxLayout(holder);
        layout->setContentsMargins(16, 16, 16, 32);
        layout->addWidget(new orvel::ProgressIndicator, 0, Qt::AlignCenter);
        return holder;
    }
    case ForgotPasswordModalState::result:
        // Closing with an empty QVariant ends the modal with no value; open does not use the
        // value.
        return column({new orvel::Button(QCoreApplication::translate("ForgotPasswordModal", "Fertig"),
                                         [close] { close(QVariant()); })});
    case ForgotPasswordModalState::failed:
        return column({new orvel::Alert(ForgotPasswordModal::failureTitle(), modal->failure(),
                                        orvel::AlertStyle::destructive),
                       new orvel::Button(
                           QCoreApplication::translate("ForgotPasswordModal", "Erneut versuchen"),
                           [modal] { orvel::fireAndForget(modal->sendRequest()); },
                           orvel::ButtonType::primary, QStringLiteral("refresh"))});
    }
    // Reached only for a value outside the four enumerators.
    return new QWidget;
}

} // namespace

QCoro::Task<> ForgotPasswordModal::open(QWidget* position) {
    auto self = shared_from_this();
    orvel::Modal modal;
    modal.body = orvel::ModalBody::simple(
        [self](const orvel::ModalCloser& close) -> QWidget* {
            // The builder follows the state subject and calls view again on each change, so the
            // modal's content tracks sendRequest.
            return new orvel::DataSubjectBuilder<ForgotPasswordModalState>(
                self->state(), [self, close](QWidget*, const ForgotPasswordModalState& state) {
                    return view(self, state, close);
                });
        },
        title());
    modal.type = [](const QWidget*) { return orvel::ModalType::mobileBottomSheetAndDesktopDialog; };
    co_await orvel::Modal::show(std::move(modal), position);
}

} // namespace talvo
