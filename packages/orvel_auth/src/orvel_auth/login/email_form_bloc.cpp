/*
 * Runs the sign-in and sign-up attempts of the e-mail forms. Each attempt refuses while one is
 * already loading, rejects empty fields with one form error, clears the old error and checks the
 * fields. It then sets loading, awaits the login controller and publishes any error it returns. A
 * thrown exception becomes the controller's server problem or else an unknown error. Loading is
 * cleared at the end.
 */
#include "orvel_auth/login/email_form_bloc.h"

#include "orvel_utils/utils/error_text.h"

namespace orvel {

bool EmailFormState::fieldsAcceptable(bool newPassword) {
    // Both problems are published even when the e-mail already fails, so each field shows its own
    // text.
    emailProblem_.add(emailFieldProblem(email_.value()));
    // Sign-in takes the password as it is: an account may predate today's rules.
    passwordProblem_.add(newPassword ? newPasswordFieldProblem(password_.value()) : QString());
    return emailProblem_.value().isEmpty() && passwordProblem_.value().isEmpty();
}

QCoro::Task<> SignInEmailBloc::signIn() {
    // Holds the bloc alive across the co_await, since the coroutine keeps using its members.
    auto self = shared_from_this();
    if (isLoading_.value()) {
        co_return;
    }
    // Emptiness is checked before the field rules, so empty fields give the single form error and
    // no field problems.
    if (email_.value().isEmpty() || password_.value().isEmpty()) {
        loginError_.add(EmptyEmailOrPasswordLoginError{});
        co_return;
    }
    // Clears the previous attempt's error before this one is checked or sent.
    loginError_.add(std::nullopt);
    if (!fieldsAcceptable(false)) {
        co_return;
    }
    isLoading_.add(true);
    try {
        const LoginResult result = co_await loginController_->signInWithEmail(email_.value(), password_.value());
        if (result.error) {
            loginError_.add(*result.error);
        }
    } catch (const std::exception& error) {
        loginError_.add(serverProblem(error).value_or(
            UnknownLoginError{QStringLiteral("UnknownLoginError"), errorText(error)}));
    }
    // Reached whether the call returned an error or threw one that was caught.
    isLoading_.add(false);
}

QCoro::Task<> SignUpEmailBloc::signUp() {
    auto self = shared_from_this();
    if (isLoading_.value()) {
        co_return;
    }
    if (email_.value().isEmpty() || password_.value().isEmpty() || name_.value().isEmpty()) {
        loginError_.add(EmptyEmailOrPasswordLoginError{});
        co_return;
    }
    loginError_.add(std::nullopt);
    if (!fieldsAcceptable(true)) {
        co_return;
    }
    isLoading_.add(true);
    try {
        const LoginResult result =
            co_await loginController_->signUpWithEmail(email_.value(), name_.value(), password_.value());
        if (result.error) {
            loginError_.add(*result.error);
        }
    } catch (const std::exception& error) {
        loginError_.add(serverProblem(error).value_or(
            UnknownLoginError{errorText(error), QStringLiteral("An unknown error occurred.")}));
    }
    isLoading_.add(false);
}

} // namespace orvel
