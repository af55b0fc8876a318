/*
 * Builds the e-mail sign-in page and two helpers shared by the e-mail pages. The delegating
 * constructor creates the form widget first, so it can be wrapped in a scrolling column and passed
 * to the base container before the body fills it. Fields, button and chip all act through the
 * SignInEmailBloc found from `context`. Enter in the password field and the button run the same
 * guarded submit, and the button's spinner follows the bloc's loading subject for as long as the
 * `loading_` subscription lives.
 */
#include "talvo_app/pages/sign_in_email/sign_in_email_page.h"

#include "talvo_app/blocs/login/login_navigation_bloc.h"
#include "talvo_app/widgets/login/forgot_password_modal.h"
#include "talvo_app/widgets/login/login_form_fields.h"
#include "talvo_app/widgets/login/progress_button.h"
#include "talvo_app/widgets/login/unencrypted_connection_warning.h"

#include "orvel_auth/login/email_form_bloc.h"
#include "orvel_components/base/buttons/tappable_chip.h"
#include "orvel_components/base/utils/layout.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "talvo_server/talvo_backend_bloc.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace talvo {

QWidget* scrollingFormColumn(QWidget* form) {
    auto scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Not a Tab stop of its own: the focused field is scrolled into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    // A resizable widget keeps the form as wide as the viewport, and the unfilled viewport lets
    // the page background show through.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(new orvel::LimitedContainerPadded(form));
    return scroll;
}

// The layout is installed on `form` itself. The warning is added only when one is returned for the
// configured API URL, so callers add their fields beneath it.
QVBoxLayout* emailFormColumn(QWidget* form, QWidget* context) {
    auto column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    if (QWidget* warning = unencryptedConnectionWarningFor(TalvoBackendBloc::of(context)->serverConfig().apiUrl)) {
        column->addWidget(warning);
    }
    return column;
}

// Delegating lets `form` exist before the base class is initialised with
// scrollingFormColumn(form). The other constructor then fills that same form.
SignInEmailPage::SignInEmailPage(QWidget* context) : SignInEmailPage(context, new QWidget) {}

SignInEmailPage::SignInEmailPage(QWidget* context, QWidget* form)
    : LoginDesktopContainer(
          context, QCoreApplication::translate("SignInEmailPage", "Anmelden"),
          [navigation = LoginNavigationBloc::of(context)] { navigation->changeState(LoginState::overview); },
          scrollingFormColumn(form), context) {
    auto bloc = orvel::SignInEmailBloc::of(context);
    auto column = emailFormColumn(form, context);

    email_ = emailTextField(*bloc);
    column->addWidget(email_);
    // The e-mail editor takes focus once the page is shown.
    orvel::focusFirstWhenShown(email_->field()->editor());

    // While the bloc is loading, submit does nothing, so repeated Enter presses or clicks cannot
    // start a second signIn.
    auto submit = [bloc] {
        if (!bloc->isLoading().value()) {
            orvel::fireAndForget(bloc->signIn());
        }
    };
    password_ =
        new PasswordField(bloc, {QCoreApplication::translate("SignInEmailPage", "Passwort ausblenden"),
                                 {QStringLiteral("password")},
                                 submit});
    column->addWidget(password_);

    button_ = new ProgressButton(QCoreApplication::translate("SignInEmailPage", "Anmelden"), submit,
                                 orvel::ButtonType::primary, QStringLiteral("arrow_forward"));
    column->addWidget(button_);
    // The listener follows later changes while the subscription lives. The current state is also
    // set directly, so the button is right from the start.
    loading_ = bloc->isLoading().listen([this](const bool& loading) { button_->setLoading(loading); });
    button_->setLoading(bloc->isLoading().value());

    // The QPointer makes the chip do nothing once the page is gone. The modal is created on each
    // tap, with the e-mail address as typed at that moment.
    QPointer<QWidget> position(this);
    auto loginController = bloc->loginController();
    column->addWidget(new orvel::TappableChip(QCoreApplication::translate("SignInEmailPage",
                                                                          "Passwort vergessen?"),
                                              QStringLiteral("lock_reset"),
                                              [position, bloc, loginController] {
                                                  if (position) {
                                                      auto modal = ForgotPasswordModal::create(
                                                          bloc->emailController().value(), loginController);
                                                      orvel::fireAndForget(modal->open(position));
                                                  }
                                              }),
                      0, Qt::AlignHCenter);
    // The alert shows the bloc's login error. The stretch after it keeps the form at the top.
    column->addWidget(new LoginErrorAlert(bloc->loginError()));
    column->addStretch(1);
}

} // namespace talvo
