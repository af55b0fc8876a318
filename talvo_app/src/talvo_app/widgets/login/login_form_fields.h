#pragma once

#include <QCoreApplication>

#include "orvel_auth/login/email_form_bloc.h"
#include "orvel_components/base/other/styled_textfield.h"
#include "orvel_utils/data_subject/subscription.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <memory>

namespace orvel {
class SimpleTappable;
class IconView;
} // namespace orvel

namespace talvo {

// A section header above a text field whose text is kept in a form subject, so it survives the page.
class BoundTextField : public QWidget {
public:
    BoundTextField(const QString& section, orvel::DataSubject<QString>& text, orvel::StyledTextfieldOptions options,
                   QWidget* parent = nullptr);
    orvel::StyledTextfield* field() const { return field_; }
    // Shows what is wrong with the text under the field.
    void showProblems(orvel::DataSubject<QString>& problem);

private:
    orvel::StyledTextfield* field_;
};

// A field's problem in the destructive colour under it; hidden while there is none.
class FieldProblemLabel : public QLabel {
public:
    explicit FieldProblemLabel(orvel::DataSubject<QString>& problem, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    orvel::Subscription subscription_;
};

// The "Email" field of the e-mail pages, with the form's e-mail problem under it.
BoundTextField* emailTextField(orvel::EmailFormState& form);

struct PasswordFieldOptions {
    QString hideTooltip;        // the eye's tooltip while the password is shown
    QStringList autofillHints;
    std::function<void()> onSubmitted;
};

// "Passwort" with the key icon and the eye button that shows or hides it.
class PasswordField : public QWidget {
public:
    static QString showTooltip() { return QCoreApplication::translate("PasswordField", "Passwort anzeigen"); }

    PasswordField(std::shared_ptr<orvel::EmailFormState> form, PasswordFieldOptions options, QWidget* parent = nullptr);
    orvel::StyledTextfield* field() const { return field_; }
    orvel::SimpleTappable* eyeButton() const { return eye_; }

private:
    void apply(bool obscure);

    std::shared_ptr<orvel::EmailFormState> form_;
    PasswordFieldOptions options_;
    orvel::StyledTextfield* field_;
    orvel::SimpleTappable* eye_;
    orvel::IconView* eyeIcon_;
    orvel::Subscription obscure_;
};

// The destructive alert under a login form while it has an error.
class LoginErrorAlert : public QWidget {
public:
    static QString title() {
        return QCoreApplication::translate("LoginErrorAlert", "Ein Fehler ist aufgetreten");
    }

    explicit LoginErrorAlert(orvel::DataSubject<std::optional<orvel::LoginError>>& error, QWidget* parent = nullptr);

private:
    void scrollIntoView();
    orvel::Subscription subscription_;
};

} // namespace talvo
