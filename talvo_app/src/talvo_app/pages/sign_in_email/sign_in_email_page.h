#pragma once

#include "talvo_app/widgets/login/login_desktop_container.h"

#include "orvel_utils/data_subject/subscription.h"

class QVBoxLayout;

namespace talvo {

class ProgressButton;
class BoundTextField;
class PasswordField;

// E-mail sign-in: address, password, "Anmelden", the password-reset chip and the error alert.
class SignInEmailPage : public LoginDesktopContainer {
public:
    explicit SignInEmailPage(QWidget* context);
    BoundTextField* emailField() const { return email_; }
    PasswordField* passwordField() const { return password_; }
    ProgressButton* signInButton() const { return button_; }

private:
    SignInEmailPage(QWidget* context, QWidget* content);
    BoundTextField* email_ = nullptr;
    PasswordField* password_ = nullptr;
    ProgressButton* button_ = nullptr;
    orvel::Subscription loading_;
};

// Shared by the e-mail pages: a scrolling column at most 800 wide.
QWidget* scrollingFormColumn(QWidget* form);
// The form's column, opened with the warning for an unencrypted server when there is one.
QVBoxLayout* emailFormColumn(QWidget* form, QWidget* context);

} // namespace talvo
