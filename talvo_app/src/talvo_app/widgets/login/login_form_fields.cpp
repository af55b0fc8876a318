/*
 * Builds the signed-out form fields on data subjects held by the form state: each widget writes
 * what is typed into a subject and redraws when a subject changes. BoundTextField and
 * PasswordField keep their text in the form, FieldProblemLabel and LoginErrorAlert follow problem
 * and error subjects, and emailTextField pairs the email field with its problem label.
 * Subscriptions are members, so listening ends with the widget.
 */
#include "talvo_app/widgets/login/login_form_fields.h"

#include "orvel_components/base/other/alert.h"
#include "orvel_components/base/other/section_header.h"
#include "orvel_components/base/tappable.h"
#include "orvel_components/icons/material_icons.h"

#include "orvel_components/themes/app_theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace talvo {

BoundTextField::BoundTextField(const QString& section, orvel::DataSubject<QString>& text,
                               orvel::StyledTextfieldOptions options, QWidget* parent)
    : QWidget(parent) {
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new orvel::SectionHeader(section));
    // Any onChanged passed in still runs, after the subject has taken the new value. The subject
    // is held by reference and must outlive this widget.
    auto previous = std::move(options.onChanged);
    options.onChanged = [&text, previous](const QString& value) {
        text.add(value);
        if (previous) {
            previous(value);
        }
    };
    field_ = new orvel::StyledTextfield(std::move(options));
    // Starting from the subject's value lets a rebuilt page show what was typed before.
    field_->setText(text.value());
    field_->editor()->setAccessibleName(section);
    column->addWidget(field_);
}

void BoundTextField::showProblems(orvel::DataSubject<QString>& problem) {
    // Appended to this widget's own column, so the label sits under the field.
    layout()->addWidget(new FieldProblemLabel(problem, this));
}

FieldProblemLabel::FieldProblemLabel(orvel::DataSubject<QString>& problem, QWidget* parent) : QLabel(parent) {
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    setWordWrap(true);
    auto show = [this](const QString& text) {
        setText(text);
        setVisible(!text.isEmpty());
    };
    // The current value is applied at once, then each change through the subscription.
    show(problem.value());
    subscription_ = problem.listen(show);
    restyle();
}

void FieldProblemLabel::restyle() {
    const orvel::AppTheme& theme = orvel::AppTheme::of(this);
    QPalette p = palette();
    // Dark themes use a fixed colour here instead of the palette's destructive colour.
    p.setColor(QPalette::WindowText, theme.isDark() ? QColor(0xFFF87171) : theme.palette.destructive);
    setPalette(p);
}

void FieldProblemLabel::changeEvent(QEvent* event) {
    // Re-run on palette or parent changes, so the colour follows the theme where the label ends
    // up.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        restyle();
    }
    QLabel::changeEvent(event);
}

BoundTextField* emailTextField(orvel::EmailFormState& form) {
    auto& text = form.emailController();
    orvel::StyledTextfieldOptions options;
    options.hint = QCoreApplication::translate("LoginFormFields", "Geben Sie Ihre E-Mail-Adresse ein");
    options.prefix = new orvel::IconView(QStringLiteral("email"), 18);
    options.keyboardType = Qt::ImhEmailCharactersOnly;
    options.autofillHints = {QStringLiteral("email")};
    auto field =
        new BoundTextField(QCoreApplication::translate("LoginFormFields", "Email"), text, std::move(options));
    field->showProblems(form.emailProblem());
    return field;
}

PasswordField::PasswordField(std::shared_ptr<orvel::EmailFormState> form, PasswordFieldOptions options, QWidget* parent)
    : QWidget(parent), form_(std::move(form)), options_(std::move(options)) {
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new orvel::SectionHeader(QCoreApplication::translate("LoginFormFields", "Passwort")));

    eyeIcon_ = new orvel::IconView(QStringLiteral("visibility"), 18);
    orvel::SimpleTappable::Options eyeOptions;
    eyeOptions.padding = QMargins(4, 4, 4, 4);
    eyeOptions.tooltip = showTooltip();
    // The eye flips the form's obscurePassword subject. The subscription below then updates this
    // field, and any other field listening to the same form.
    eye_ = new orvel::SimpleTappable(eyeIcon_, [form = form_] { form->obscurePassword().add(!form->obscurePassword().value()); },
                                     eyeOptions);

    orvel::StyledTextfieldOptions fieldOptions;
    fieldOptions.hint = QCoreApplication::translate("LoginFormFields", "Geben Sie Ihr Passwort ein");
    // The field starts in the subject's current mode; apply below brings the echo mode, icon and
    // tooltip in line with it.
    fieldOptions.obscureText = form_->obscurePassword().value();
    fieldOptions.autofillHints = options_.autofillHints;
    fieldOptions.prefix = new orvel::IconView(QStringLiteral("key"), 18);
    fieldOptions.suffix = eye_;
    fieldOptions.onChanged = [form = form_](const QString& value) { form->passwordController().add(value); };
    if (options_.onSubmitted) {
        // Enter submits the form; the typed text is not passed on because the form already holds
        // it.
        fieldOptions.onSubmitted = [submit = options_.onSubmitted](const QString&) { submit(); };
    }
    field_ = new orvel::StyledTextfield(std::move(fieldOptions));
    field_->setText(form_->passwordController().value());
    field_->editor()->setAccessibleName(QCoreApplication::translate("LoginFormFields", "Passwort"));
    column->addWidget(field_);
    column->addWidget(new FieldProblemLabel(form_->passwordProblem()));

    apply(form_->obscurePassword().value());
    obscure_ = form_->obscurePassword().listen([this](const bool& obscure) { apply(obscure); });
}

// Shown: normal echo, the visibility_off icon and the hideTooltip option. Obscured: password echo,
// the visibility icon and showTooltip.
void PasswordField::apply(bool obscure) {
    field_->lineEdit()->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
    eyeIcon_->setName(obscure ? QStringLiteral("visibility") : QStringLiteral("visibility_off"));
    eye_->setTooltipText(obscure ? showTooltip() : options_.hideTooltip);
}

LoginErrorAlert::LoginErrorAlert(orvel::DataSubject<std::optional<orvel::LoginError>>& error, QWidget* parent)
    : QWidget(parent) {
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto show = [this, column](const std::optional<orvel::LoginError>& current) {
        // Each change removes and deletes the previous alert before building one for the new
        // error, so at most one alert is shown.
        while (QLayoutItem* item = column->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (current) {
            column->addWidget(new orvel::Alert(title(), orvel::loginErrorToString(*current), orvel::AlertStyle::destructive));
        }
        setVisible(current.has_value());
        if (current) {
            scrollIntoView();
        }
    };
    show(error.value());
    subscription_ = error.listen(show);
}

void LoginErrorAlert::scrollIntoView() {
    // After the layout has given the new alert its place; a long form on a small window hides it below.
    QTimer::singleShot(0, this, [this] {
        // Walks up to the nearest QScrollArea ancestor; with none, nothing scrolls. The 16-pixel
        // vertical margin leaves room around the alert. Because this widget is the timer's
        // context, the call is dropped if the widget is deleted first.
        for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            if (auto scroll = qobject_cast<QScrollArea*>(ancestor)) {
                scroll->ensureWidgetVisible(this, 0, 16);
                return;
            }
        }
    });
}

} // namespace talvo
