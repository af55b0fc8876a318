/*
 * Reads the authentication API's error body. parse falls back to UNKNOWN_ERROR carrying the raw
 * body whenever tryParse finds no string code and message.
 */
#include "orvel_auth/api/auth_api_error.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvel {

AuthApiError AuthApiError::parse(const QString& body) {
    return tryParse(body).value_or(AuthApiError{QStringLiteral("UNKNOWN_ERROR"), body});
}

std::optional<AuthApiError> AuthApiError::tryParse(const QString& body) {
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8());
    const QJsonValue error = document.object().value(QStringLiteral("error"));
    const QJsonValue code = error.toObject().value(QStringLiteral("code"));
    const QJsonValue message = error.toObject().value(QStringLiteral("message"));
    // A missing field yields an undefined QJsonValue, so isString fails and the body is rejected
    // instead of read as empty text.
    if (document.isObject() && error.isObject() && code.isString() && message.isString()) {
        return AuthApiError{code.toString(), message.toString()};
    }
    return std::nullopt;
}

} // namespace orvel
