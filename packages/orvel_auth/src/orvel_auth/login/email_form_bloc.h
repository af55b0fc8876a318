#pragma once

#include "orvel_auth/login/orvel_auth_login_controller.h"
#include "orvel_utils/bloc/bloc_base.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/data_subject/data_subject.h"

#include <memory>

namespace orvel {

// State of an e-mail login form: the field texts, the error to show and whether an attempt runs.
class EmailFormState {
public:
    explicit EmailFormState(std::shared_ptr<OrvelAuthLoginController> loginController)
        : loginController_(std::move(loginController)) {}

    const std::shared_ptr<OrvelAuthLoginController>& loginController() const { return loginController_; }
    DataSubject<QString>& emailController() { return email_; }
    DataSubject<QString>& passwordController() { return password_; }
    DataSubject<bool>& obscurePassword() { return obscurePassword_; }
    DataSubject<std::optional<LoginError>>& loginError() { return loginError_; }
    DataSubject<bool>& isLoading() { return isLoading_; }
    // What is wrong with a field's text, shown at the field; empty when nothing is.
    DataSubject<QString>& emailProblem() { return emailProblem_; }
    DataSubject<QString>& passwordProblem() { return passwordProblem_; }

protected:
    // Checks the fields before sending; false (with the problems published) when one is not acceptable.
    bool fieldsAcceptable(bool newPassword);
    // The error to show for a failed call, or nothing when it is not about the server.
    std::optional<LoginError> serverProblem(const std::exception& failure) const {
        return loginController_->serverProblem(failure);
    }

    std::shared_ptr<OrvelAuthLoginController> loginController_;
    DataSubject<QString> email_{QString()};
    DataSubject<QString> password_{QString()};
    DataSubject<bool> obscurePassword_{true};
    DataSubject<std::optional<LoginError>> loginError_{std::nullopt};
    DataSubject<bool> isLoading_{false};
    DataSubject<QString> emailProblem_{QString()};
    DataSubject<QString> passwordProblem_{QString()};
};

class SignInEmailBloc : public BlocBase, public EmailFormState, public std::enable_shared_from_this<SignInEmailBloc> {
public:
    static std::shared_ptr<SignInEmailBloc> create(std::shared_ptr<OrvelAuthLoginController> loginController) {
        return std::shared_ptr<SignInEmailBloc>(new SignInEmailBloc(std::move(loginController)));
    }
    static std::shared_ptr<SignInEmailBloc> of(const QWidget* context) { return BlocProvider::of<SignInEmailBloc>(context); }

    QCoro::Task<> signIn();

private:
    using EmailFormState::EmailFormState;
};

class SignUpEmailBloc : public BlocBase, public EmailFormState, public std::enable_shared_from_this<SignUpEmailBloc> {
public:
    static std::shared_ptr<SignUpEmailBloc> create(std::shared_ptr<OrvelAuthLoginController> loginController) {
        return std::shared_ptr<SignUpEmailBloc>(new SignUpEmailBloc(std::move(loginController)));
    }
    static std::shared_ptr<SignUpEmailBloc> of(const QWidget* context) { return BlocProvider::of<SignUpEmailBloc>(context); }

    DataSubject<QString>& nameController() { return name_; }

    QCoro::Task<> signUp();

private:
    using EmailFormState::EmailFormState;
    DataSubject<QString> name_{QString()};
};

} // namespace orvel
