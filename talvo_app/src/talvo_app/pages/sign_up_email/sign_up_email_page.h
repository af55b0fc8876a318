#pragma once

#include "talvo_app/widgets/login/login_desktop_container.h"

#include "orvel_utils/data_subject/subscription.h"

namespace talvo {

class ProgressButton;
class BoundTextField;
class PasswordField;
class TappableText;

// Opens the legal documents from the sign-up page; the settings screen provides them.
struct LegalPageOpeners {
    std::function<void(QWidget* context)> openTermsOfUse;
    std::function<void(QWidget* context)> openPrivacyPolicy;
};

// E-mail sign-up: name, address, password, the legal line, "Registrieren" and the error alert.
class SignUpEmailPage : public LoginDesktopContainer {
public:
    SignUpEmailPage(QWidget* context, LegalPageOpeners legal);
    BoundTextField* nameField() const { return name_; }
    BoundTextField* emailField() const { return email_; }
    PasswordField* passwordField() const { return password_; }
    ProgressButton* signUpButton() const { return button_; }
    TappableText* legalText() const { return legal_; }

private:
    SignUpEmailPage(QWidget* context, LegalPageOpeners legal, QWidget* form);
    BoundTextField* name_ = nullptr;
    BoundTextField* email_ = nullptr;
    PasswordField* password_ = nullptr;
    ProgressButton* button_ = nullptr;
    TappableText* legal_ = nullptr;
    orvel::Subscription loading_;
};

} // namespace talvo
