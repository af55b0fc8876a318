#include "orvel_auth/login/login_error.h"

#include <QRegularExpression>

namespace orvel {

namespace {
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
QString serverProblemText(const ServerProblemLoginError& problem) {
    QString sentence;
    switch (problem.kind) {
    case ServerProblemLoginError::Kind::unreachable:
        sentence = QStringLiteral("Server nicht erreichbar. Bitte Adresse und Verbindung prüfen.");
        break;
    case ServerProblemLoginError::Kind::timeout:
        sentence =
            QStringLiteral("Der Server hat nicht rechtzeitig geantwortet. Bitte später erneut versuchen.");
        break;
    case ServerProblemLoginError::Kind::tls:
        sentence = QStringLiteral("Keine sichere Verbindung zum Server möglich. Bitte die Adresse prüfen "
                                  "(https:// nur, wenn der Server es anbietet).");
        break;
    case ServerProblemLoginError::Kind::unexpectedAnswer:
        sentence =
            QStringLiteral("Der Server hat unerwartet geantwortet. Bitte die Adresse prüfen oder es später "
                           "erneut versuchen.");
        break;
    }
    return sentence + QStringLiteral("\nAdresse: ") + problem.address;
}
} // namespace

QString loginErrorToString(const LoginError& error) {
    return std::visit(
        Overloaded{
            [](const UnknownLoginError& e) {
                return QStringLiteral("Unbekannter Fehler: ") + e.message + QStringLiteral(" (Code: ") + e.code +
                       QLatin1Char(')');
            },
            [](const PasswordTooShortLoginError&) {
                return QStringLiteral("Dein Passwort ist zu kurz. Es muss mindestens 8 Zeichen lang sein.");
            },
            [](const EmptyEmailOrPasswordLoginError&) {
                return QStringLiteral("E-Mail und Passwort dürfen nicht leer sein.");
            },
            [](const InvalidCredentialsLoginError&) {
                return QStringLiteral("Deine E-Mail oder dein Passwort ist ungültig.");
            },
            [](const ServerProblemLoginError& e) { return serverProblemText(e); },
        },
        error);
}

QString emailFieldProblem(const QString& email) {
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+$"));
    if (email.size() > 320 || !shape.match(email.trimmed()).hasMatch()) {
        return QStringLiteral("Bitte eine gültige E-Mail-Adresse eingeben, zum Beispiel name@beispiel.de.");
    }
    return QString();
}

QString newPasswordFieldProblem(const QString& password) {
    if (password.size() < 8) {
        return loginErrorToString(PasswordTooShortLoginError{});
    }
    if (password.size() > 256) {
        return QStringLiteral("Dein Passwort ist zu lang. Es darf höchstens 256 Zeichen lang sein.");
    }
    return QString();
}

} // namespace orvel
