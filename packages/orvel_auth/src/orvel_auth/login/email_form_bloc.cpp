#include "orvel_auth/login/email_form_bloc.h"

#include "orvel_utils/utils/error_text.h"

namespace orvel {

QCoro::Task<> SignInEmailBloc::signIn() {
    auto self = shared_from_this();
    if (isLoading_.value()) {
        co_return;
    }
    if (email_.value().isEmpty() || password_.value().isEmpty()) {
        loginError_.add(EmptyEmailOrPasswordLoginError{});
        co_return;
    }
    loginError_.add(std::nullopt);
    isLoading_.add(true);
    try {
        const LoginResult result = co_await loginController_->signInWithEmail(email_.value(), password_.value());
        if (result.error) {
            loginError_.add(*result.error);
        }
    } catch (const std::exception& error) {
        loginError_.add(UnknownLoginError{QStringLiteral("UnknownLoginError"), errorText(error)});
    }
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
    isLoading_.add(true);
    try {
        const LoginResult result =
            co_await loginController_->signUpWithEmail(email_.value(), name_.value(), password_.value());
        if (result.error) {
            loginError_.add(*result.error);
        }
    } catch (const std::exception& error) {
        loginError_.add(UnknownLoginError{errorText(error), QStringLiteral("An unknown error occurred.")});
    }
    isLoading_.add(false);
}

} // namespace orvel
