#include "orvel_auth/login/login_error.h"

namespace orvel {

namespace {
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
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
        },
        error);
}

} // namespace orvel
