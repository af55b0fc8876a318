/*
 * Builds an AuthUser from the server's JSON through JsonReader, which is given the type name for
 * its messages.
 */
#include "orvel_auth/models/auth_user.h"

#include "orvel_auth/http/json_reader.h"

namespace orvel {

AuthUser AuthUser::fromJson(const QJsonObject& json) {
    const JsonReader r(json, typeName());
    // image and role may be absent; every other member is required. The arguments follow the
    // struct's member order.
    return AuthUser{r.requireString(QStringLiteral("id")),
                    r.requireString(QStringLiteral("email")),
                    r.requireBool(QStringLiteral("emailVerified")),
                    r.requireString(QStringLiteral("name")),
                    r.optionalString(QStringLiteral("image")),
                    r.optionalString(QStringLiteral("role")),
                    r.requireDateTime(QStringLiteral("createdAt")),
                    r.requireDateTime(QStringLiteral("updatedAt"))};
}

} // namespace orvel
