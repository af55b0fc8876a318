#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace orvel {

struct UnknownLoginError {
    QString code;
    QString message;
    bool operator==(const UnknownLoginError&) const = default;
};
struct PasswordTooShortLoginError {
    bool operator==(const PasswordTooShortLoginError&) const = default;
};
struct EmptyEmailOrPasswordLoginError {
    bool operator==(const EmptyEmailOrPasswordLoginError&) const = default;
};
struct InvalidCredentialsLoginError {
    bool operator==(const InvalidCredentialsLoginError&) const = default;
};
// The server could not be asked, or did not answer as an authentication server does. The technical
// detail goes to the log; the screen names the problem in plain words and the address tried.
struct ServerProblemLoginError {
    enum class Kind { unreachable, timeout, tls, unexpectedAnswer };
    Kind kind = Kind::unexpectedAnswer;
    QString address;
    bool operator==(const ServerProblemLoginError&) const = default;
};

using LoginError = std::variant<UnknownLoginError, PasswordTooShortLoginError, EmptyEmailOrPasswordLoginError,
                                InvalidCredentialsLoginError, ServerProblemLoginError>;

// The German text shown under the login forms.
QString loginErrorToString(const LoginError& error);

// What the forms check before anything is sent, shown at the field; empty when the text is fine.
// They follow the account rules the server states, so a typo is caught without a round trip.
QString emailFieldProblem(const QString& email);
QString newPasswordFieldProblem(const QString& password);

// Success carries nothing (the session is published); a refusal carries its error.
struct LoginResult {
    std::optional<LoginError> error;

    static LoginResult successful() { return {}; }
    static LoginResult failed(LoginError error) { return {std::move(error)}; }
    bool isSuccessful() const { return !error.has_value(); }
    bool operator==(const LoginResult&) const = default;
};

} // namespace orvel
