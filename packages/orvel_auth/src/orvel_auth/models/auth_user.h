#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvel {

// The account record as both of the server's APIs return it (member names in camel case).
struct AuthUser {
    QString id;
    QString email;
    bool emailVerified = false;
    QString name;
    std::optional<QString> image;
    std::optional<QString> role;
    QDateTime createdAt;
    QDateTime updatedAt;

    bool operator==(const AuthUser&) const = default;

    static QString typeName() { return QStringLiteral("AuthUser"); }
    static AuthUser fromJson(const QJsonObject& json);
};

} // namespace orvel
