#pragma once

#include <QString>

#include <optional>

namespace orvel {

// The error body of the authentication API: {"error": {"code": ..., "message": ...}}.
struct AuthApiError {
    QString errorCode;
    QString message;

    bool operator==(const AuthApiError&) const = default;

    // Never fails: a text of another form gives "UNKNOWN_ERROR" with the text itself as the message.
    static AuthApiError parse(const QString& body);
    // Nothing when the text is not of that form (an HTML error page, an empty body).
    static std::optional<AuthApiError> tryParse(const QString& body);
};

} // namespace orvel
