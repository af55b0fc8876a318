/*
 * Serialises request bodies to compact JSON with keys in insertion order. Reads the sign-in and
 * refresh answers with JsonReader, passing each response type's name.
 */
#include "orvel_auth/api/openapi_models.h"

#include "orvel_auth/http/json_reader.h"
#include "orvel_utils/utils/ordered_json.h"

namespace orvel {

QByteArray V1UserSignInEmailPostRequestBody::toJson() const {
    // The key order is email, then password, because OrderedJsonObject keeps insertion order.
    return OrderedJsonObject().insert(QStringLiteral("email"), email).insert(QStringLiteral("password"), password).toCompactJson();
}

QByteArray V1UserSignUpEmailPostRequestBody::toJson() const {
    return OrderedJsonObject()
        .insert(QStringLiteral("name"), name)
        .insert(QStringLiteral("email"), email)
        .insert(QStringLiteral("password"), password)
        .toCompactJson();
}

QByteArray V1UserRequestPasswordResetPostRequestBody::toJson() const {
    return OrderedJsonObject().insert(QStringLiteral("email"), email).toCompactJson();
}

// Shared by sign-in and sign-up. session_id, token, expires_at and user are all required, and the
// user object is read by AuthUser::fromJson.
SignInResponseFields SignInResponseFields::read(const QJsonObject& json, const QString& typeName) {
    const JsonReader r(json, typeName);
    return SignInResponseFields{r.requireString(QStringLiteral("session_id")), r.requireString(QStringLiteral("token")),
                                r.requireDateTime(QStringLiteral("expires_at")),
                                AuthUser::fromJson(r.requireObject(QStringLiteral("user")))};
}

// expires_at is optional here, so a refresh answer without it yields an empty expiresAt.
V1UserRefreshSessionPostResponse V1UserRefreshSessionPostResponse::fromJson(const QJsonObject& json) {
    return {JsonReader(json, typeName()).optionalDateTime(QStringLiteral("expires_at"))};
}

} // namespace orvel
