/*
 * Turns login errors into user-facing text in the "LoginError" translation context and checks the
 * e-mail and new-password fields. loginErrorToString visits the error variant with one lambda per
 * alternative. A server problem gets a sentence chosen by its kind, followed by the server
 * address. The field checks return an empty string when the text is acceptable, which is the
 * form's convention for "no problem".
 */
#include "orvel_auth/login/login_error.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace orvel {

namespace {
// Merges several lambdas into one callable, so std::visit picks the lambda by the alternative's
// type.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets Overloaded be built straight from lambdas without naming their types.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
QString serverProblemText(const ServerProblemLoginError& problem) {
    QString sentence;
    switch (problem.kind) {
    case ServerProblemLoginError::Kind::unreachable:
        sentence = QCoreApplication::translate(
            "LoginError", "Server nicht erreichbar. Bitte Adresse und Verbindung prüfen.");
        break;
    case ServerProblemLoginError::Kind::timeout:
        sentence = QCoreApplication::translate(
            "LoginError", "Der Server hat nicht rechtzeitig geantwortet. Bitte später erneut versuchen.");
        break;
    case ServerProblemLoginError::Kind::tls:
        sentence = QCoreApplication::translate(
            "LoginError", "Keine sichere Verbindung zum Server möglich. Bitte die Adresse prüfen "
                          "(https:// nur, wenn der Server es anbietet).");
        break;
    case ServerProblemLoginError::Kind::unexpectedAnswer:
        sentence = QCoreApplication::translate(
            "LoginError", "Der Server hat unerwartet geantwortet. Bitte die Adresse prüfen oder es später "
                          "erneut versuchen.");
        break;
    }
    // Every kind ends with the address on its own line, so the user sees which server was tried.
    return sentence + QCoreApplication::translate("LoginError", "\nAdresse: ") + problem.address;
}
} // namespace

QString loginErrorToString(const LoginError& error) {
    return std::visit(
        Overloaded{
            [](const UnknownLoginError& e) {
                // Reads as "Unbekannter Fehler: <message> (Code: <code>)".
                return QCoreApplication::translate("LoginError", "Unbekannter Fehler: ") + e.message +
                       QCoreApplication::translate("LoginError", " (Code: ") + e.code + QLatin1Char(')');
            },
            [](const PasswordTooShortLoginError&) {
                return QCoreApplication::translate(
                    "LoginError", "Ihr Passwort ist zu kurz. Es muss mindestens 8 Zeichen lang sein.");
            },
            [](const EmptyEmailOrPasswordLoginError&) {
                return QCoreApplication::translate("LoginError",
                                                   "E-Mail und Passwort dürfen nicht leer sein.");
            },
            [](const InvalidCredentialsLoginError&) {
                return QCoreApplication::translate("LoginError",
                                                   "Ihre E-Mail-Adresse oder Ihr Passwort ist ungültig.");
            },
            [](const ServerProblemLoginError& e) { return serverProblemText(e); },
        },
        error);
}

QString emailFieldProblem(const QString& email) {
    // Requires exactly one @ with non-empty, space-free text on both sides; "a@b" passes, while
    // "a@@b" and "a b@c" fail. No dot is required.
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+$"));
    // The length limit applies to the untrimmed text, while the shape applies to the trimmed text,
    // so surrounding spaces alone do not fail.
    if (email.size() > 320 || !shape.match(email.trimmed()).hasMatch()) {
        return QCoreApplication::translate(
            "LoginError", "Bitte eine gültige E-Mail-Adresse eingeben, zum Beispiel name@beispiel.de.");
    }
    return QString();
}

QString newPasswordFieldProblem(const QString& password) {
    // Size counts UTF-16 code units: 7 is too short, 8 through 256 pass, and 257 is too long.
    if (password.size() < 8) {
        // Reuses the PasswordTooShort text, so the field problem and the form error read the same.
        return loginErrorToString(PasswordTooShortLoginError{});
    }
    if (password.size() > 256) {
        return QCoreApplication::translate(
            "LoginError", "Ihr Passwort ist zu lang. Es darf höchstens 256 Zeichen lang sein.");
    }
    return QString();
}

} // namespace orvel
