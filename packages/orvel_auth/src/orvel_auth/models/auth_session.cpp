/*
 * Converts a session to and from the JSON object used in storage, with snake_case member names,
 * and answers whether it has expired. decode parses the stored text and defers to fromMap, which
 * checks every member before building the session.
 */
#include "orvel_auth/models/auth_session.h"

#include "orvel_auth/utils/iso_date_time.h"
#include "orvel_utils/utils/ordered_json.h"

#include <QJsonDocument>

namespace orvel {

QJsonObject AuthSession::toMap() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("token"), token},
                       {QStringLiteral("expires_at"), formatIsoDateTime(expiresAt)}};
}

AuthSession AuthSession::fromMap(const QJsonObject& map) {
    // All three members must be strings before any is used; the error names the member but never
    // its value, which may be the token.
    for (const char* key : {"id", "token", "expires_at"}) {
        if (!map.value(QLatin1String(key)).isString()) {
            throw AuthSessionFormatError(std::string("AuthSession: member \"") + key + "\" must be a string");
        }
    }
    const auto expiresAt = parseIsoDateTime(map.value(QStringLiteral("expires_at")).toString());
    if (!expiresAt) {
        throw AuthSessionFormatError("AuthSession: member \"expires_at\" is not an ISO 8601 date-time");
    }
    return AuthSession{map.value(QStringLiteral("id")).toString(), map.value(QStringLiteral("token")).toString(),
                       *expiresAt};
}

QString AuthSession::encode() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("id"), id)
        .insert(QStringLiteral("token"), token)
        .insert(QStringLiteral("expires_at"), formatIsoDateTime(expiresAt));
    // Writes the same three members as toMap, as compact UTF-8 JSON text.
    return QString::fromUtf8(json.toCompactJson());
}

AuthSession AuthSession::decode(const QString& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Invalid JSON and a non-object give the same message, which never quotes the text.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        throw AuthSessionFormatError("AuthSession: the stored text is not a JSON object");
    }
    return fromMap(document.object());
}

bool AuthSession::isExpired() const { return expiresAt < QDateTime::currentDateTimeUtc(); }

QString AuthSession::toString() const {
    return QStringLiteral("AuthSession(id: %1, expiresAt: %2)").arg(id, formatIsoDateTime(expiresAt));
}

} // namespace orvel
