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

using LoginError =
    std::variant<UnknownLoginError, PasswordTooShortLoginError, EmptyEmailOrPasswordLoginError, InvalidCredentialsLoginError>;

// The German text shown under the login forms.
QString loginErrorToString(const LoginError& error);

// Success carries nothing (the session is published); a refusal carries its error.
struct LoginResult {
    std::optional<LoginError> error;

    static LoginResult successful() { return {}; }
    static LoginResult failed(LoginError error) { return {std::move(error)}; }
    bool isSuccessful() const { return !error.has_value(); }
    bool operator==(const LoginResult&) const = default;
};

} // namespace orvel
