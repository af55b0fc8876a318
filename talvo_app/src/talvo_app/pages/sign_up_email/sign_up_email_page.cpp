/*
 * Builds the e-mail sign-up form inside the login desktop container. The public constructor
 * creates an empty form widget and hands it to the private one, which gives it to the base class
 * as a scrolling column and then fills it. Its fields bind to the SignUpEmailBloc found from the
 * context, and the legal line calls the openers passed in. The button starts the bloc's sign-up
 * without waiting for it. The bloc's loading stream, held in loading_, switches the button's
 * progress state.
 */
#include "talvo_app/pages/sign_up_email/sign_up_email_page.h"

#include "talvo_app/blocs/login/login_navigation_bloc.h"
#include "talvo_app/pages/sign_in_email/sign_in_email_page.h"
#include "talvo_app/widgets/login/login_form_fields.h"
#include "talvo_app/widgets/login/progress_button.h"
#include "talvo_app/widgets/login/tappable_text_span.h"

#include "orvel_auth/login/email_form_bloc.h"
#include "orvel_components/base/utils/layout.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_utils/async/fire_and_forget.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>

namespace talvo {

// Delegating lets one form widget reach both places: the base class gets it wrapped by
// scrollingFormColumn, and the private constructor's body later adds the rows to that same widget.
SignUpEmailPage::SignUpEmailPage(QWidget* context, LegalPageOpeners legal)
    : SignUpEmailPage(context, std::move(legal), new QWidget) {}

// The back action captures the navigation bloc once, at construction, and sends the login flow
// back to its overview state.
SignUpEmailPage::SignUpEmailPage(QWidget* context, LegalPageOpeners legal, QWidget* form)
    : LoginDesktopContainer(
          context, QCoreApplication::translate("SignUpEmailPage", "Neues Konto erstellen"),
          [navigation = LoginNavigationBloc::of(context)] { navigation->changeState(LoginState::overview); },
          scrollingFormColumn(form), context) {
    auto bloc = orvel::SignUpEmailBloc::of(context);
    // Rows show in the order they are added below: name, e-mail, password, legal line, button,
    // error alert, then stretch.
    auto column = emailFormColumn(form, context);

    orvel::StyledTextfieldOptions nameOptions;
    nameOptions.hint = QCoreApplication::translate("SignUpEmailPage", "Geben Sie Ihren Namen ein");
    nameOptions.prefix = new orvel::IconView(QStringLiteral("person"), 18);
    nameOptions.autofillHints = {QStringLiteral("name")};
    name_ = new BoundTextField(QCoreApplication::translate("SignUpEmailPage", "Ihr Name"),
                               bloc->nameController(), std::move(nameOptions));
    column->addWidget(name_);
    // The name field is the first input, so it gets the focus when the page is shown.
    orvel::focusFirstWhenShown(name_->field()->editor());

    email_ = emailTextField(*bloc);
    column->addWidget(email_);

    password_ = new PasswordField(bloc, {QCoreApplication::translate("SignUpEmailPage", "Passwort verbergen"),
                                         {QStringLiteral("newPassword"), QStringLiteral("password")},
                                         {}});
    column->addWidget(password_);

    // A QPointer becomes null once the page is destroyed, so a tap that arrives after that does
    // nothing.
    QPointer<QWidget> position(this);
    const QColor link(0x21, 0x96, 0xF3);
    // Turns an opener into a tap handler with no arguments that passes the page as context. An
    // empty opener is skipped the same way as a destroyed page.
    auto open = [position](const std::function<void(QWidget*)>& opener) {
        return [position, opener] {
            if (position && opener) {
                opener(position);
            }
        };
    };
    // Each segment holds its text, a tap handler and a colour. Plain segments leave the handler
    // and colour empty, and only the two document names are links.
    legal_ = new TappableText(
        {{QCoreApplication::translate("SignUpEmailPage", "Mit der Registrierung stimmen Sie unseren "),
          {},
          {}},
         {QCoreApplication::translate("SignUpEmailPage", "Nutzungsbedingungen"), open(legal.openTermsOfUse),
          link},
         {QCoreApplication::translate("SignUpEmailPage", " und unserer "), {}, {}},
         {QCoreApplication::translate("SignUpEmailPage", "Datenschutzerklärung"),
          open(legal.openPrivacyPolicy), link},
         {QCoreApplication::translate("SignUpEmailPage", " zu."), {}, {}}});
    legal_->setAlignment(Qt::AlignHCenter);
    QFont small = legal_->font();
    small.setPixelSize(12);
    legal_->setFont(small);
    QPalette grey = legal_->palette();
    grey.setColor(QPalette::WindowText, QColor(0x9E, 0x9E, 0x9E));
    legal_->setPalette(grey);
    column->addWidget(legal_);

    button_ = new ProgressButton(
        QCoreApplication::translate("SignUpEmailPage", "Registrieren"),
        [bloc] { orvel::fireAndForget(bloc->signUp()); }, orvel::ButtonType::primary,
        QStringLiteral("arrow_forward"));
    column->addWidget(button_);
    // The listener keeps the button's spinner in step with the bloc for as long as the
    // subscription in loading_ is held.
    loading_ = bloc->isLoading().listen([this](const bool& loading) { button_->setLoading(loading); });
    // Applied once by hand after subscribing, so the button starts in the bloc's current loading
    // state as well.
    button_->setLoading(bloc->isLoading().value());
    column->addWidget(new LoginErrorAlert(bloc->loginError()));
    // The stretch takes up the leftover height, so the rows stay at the top.
    column->addStretch(1);
}

} // namespace talvo
