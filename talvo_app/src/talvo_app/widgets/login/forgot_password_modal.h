#pragma once

#include <QCoreApplication>

#include "orvel_auth/login/orvel_auth_login_controller.h"
#include "orvel_utils/data_subject/data_subject.h"

#include <QCoroTask>

#include <memory>

class QWidget;

namespace talvo {

// `failed` is ours: a request that could not be sent is shown with a way to try again.
enum class ForgotPasswordModalState { enterEmail, loading, result, failed };

// Asks the server to send a password-reset mail. The server's answer is not shown: a refusal looks like
// success, so nobody learns from it whether an address has an account.
class ForgotPasswordModal : public std::enable_shared_from_this<ForgotPasswordModal> {
public:
    static QString title() {
        return QCoreApplication::translate("ForgotPasswordModal", "Passwort vergessen?");
    }
    static QString failureTitle() {
        return QCoreApplication::translate("ForgotPasswordModal", "Die Anfrage konnte nicht gesendet werden");
    }

    static std::shared_ptr<ForgotPasswordModal> create(QString email,
                                                       std::shared_ptr<orvel::OrvelAuthLoginController> loginController);

    // Shows the modal and completes when it closes.
    QCoro::Task<> open(QWidget* position);

    orvel::DataSubject<ForgotPasswordModalState>& state() { return state_; }
    orvel::DataSubject<QString>& email() { return email_; }
    const QString& failure() const { return failure_; }
    QCoro::Task<> sendRequest();

private:
    ForgotPasswordModal(QString email, std::shared_ptr<orvel::OrvelAuthLoginController> loginController)
        : loginController_(std::move(loginController)), email_(std::move(email)) {}

    std::shared_ptr<orvel::OrvelAuthLoginController> loginController_;
    orvel::DataSubject<QString> email_;
    orvel::DataSubject<ForgotPasswordModalState> state_{ForgotPasswordModalState::enterEmail};
    QString failure_;
};

} // namespace talvo
