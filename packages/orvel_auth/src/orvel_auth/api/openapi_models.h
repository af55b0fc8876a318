/*
 * Declares the API's request bodies, each serialised by toJson, and its response types, each with
 * a type name and fromJson. The sign-in and sign-up responses inherit one field set,
 * SignInResponseFields. Each builds itself by aggregate-initialising that base from read, passing
 * its own type name. The refresh response holds only an optional expiry.
 */
#pragma once

#include "orvel_auth/models/auth_user.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvel {

// Serialised as {"email","password"} in that order.
struct V1UserSignInEmailPostRequestBody {
    QString email;
    QString password;
    bool operator==(const V1UserSignInEmailPostRequestBody&) const = default;
    QByteArray toJson() const;
};

// Serialised as {"name","email","password"} in that order.
struct V1UserSignUpEmailPostRequestBody {
    QString name;
    QString email;
    QString password;
    bool operator==(const V1UserSignUpEmailPostRequestBody&) const = default;
    QByteArray toJson() const;
};

struct V1UserRequestPasswordResetPostRequestBody {
    QString email;
    bool operator==(const V1UserRequestPasswordResetPostRequestBody&) const = default;
    QByteArray toJson() const;
};

// The answer to a sign-in and to a sign-up (same layout).
struct SignInResponseFields {
    QString sessionId;
    QString token;
    QDateTime expiresAt;
    AuthUser user;
    bool operator==(const SignInResponseFields&) const = default;
    static SignInResponseFields read(const QJsonObject& json, const QString& typeName);
};

// The derived type adds no fields, so the braces in fromJson initialise just the base subobject
// from read's result.
struct V1UserSignInEmailPostResponse : SignInResponseFields {
    // The type name is what read receives together with the JSON object.
    static QString typeName() { return QStringLiteral("V1UserSignInEmailPost$Response"); }
    static V1UserSignInEmailPostResponse fromJson(const QJsonObject& json) { return {read(json, typeName())}; }
};

struct V1UserSignUpEmailPostResponse : SignInResponseFields {
    static QString typeName() { return QStringLiteral("V1UserSignUpEmailPost$Response"); }
    static V1UserSignUpEmailPostResponse fromJson(const QJsonObject& json) { return {read(json, typeName())}; }
};

struct V1UserRefreshSessionPostResponse {
    // Empty when the refresh answer omits expires_at.
    std::optional<QDateTime> expiresAt;
    bool operator==(const V1UserRefreshSessionPostResponse&) const = default;
    static QString typeName() { return QStringLiteral("V1UserRefreshSessionPost$Response"); }
    static V1UserRefreshSessionPostResponse fromJson(const QJsonObject& json);
};

} // namespace orvel
