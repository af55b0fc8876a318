#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <stdexcept>

namespace orvel {

// A stored session text that is not a session. Its message never repeats the text (it holds a token).
class AuthSessionFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AuthSession {
    QString id;
    QString token;
    QDateTime expiresAt;

    // Same instant and the same kind of time (UTC or local).
    bool operator==(const AuthSession& other) const {
        return id == other.id && token == other.token && expiresAt == other.expiresAt &&
               expiresAt.timeSpec() == other.expiresAt.timeSpec();
    }

    QJsonObject toMap() const;
    static AuthSession fromMap(const QJsonObject& map);
    QString encode() const;
    static AuthSession decode(const QString& text);

    // Still valid at the exact instant of expiry.
    bool isExpired() const;

    // The token is left out on purpose: this text may reach a log line.
    QString toString() const;
};

} // namespace orvel
