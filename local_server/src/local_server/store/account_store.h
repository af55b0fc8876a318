#pragma once

#include "local_server/store/database.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

namespace local_server {

struct User {
    QString id;
    QString email;
    QString name;
    bool emailVerified = false;
    bool useRecordingsForTraining = false;
    qint64 createdAtMs = 0;
    qint64 updatedAtMs = 0;

    QJsonObject toJson() const; // the account record the client reads (camel-case members)
};

struct SessionGrant {
    QString sessionId;
    QString token; // only ever handed to the client, never stored
    qint64 expiresAtMs = 0;
};

// Accounts and sessions. Tokens are kept only as digests.
class AccountStore {
public:
    // An expired session may still be refreshed for this long after its expiry.
    static constexpr auto kRefreshGrace = std::chrono::days(30);

    // A session lasts `sessionTtl` from its start or last refresh, and never beyond `maxAge` from its
    // start, however often it is refreshed.
    AccountStore(Database& database, std::chrono::seconds sessionTtl, std::chrono::seconds maxAge);

    // Throws ApiError USER_ALREADY_EXISTS for a taken e-mail.
    User createUser(const QString& name, const QString& email, const QString& passwordHash);
    // The user and their password hash.
    std::optional<std::pair<User, QString>> findByEmail(const QString& email);

    SessionGrant createSession(const QString& userId);
    // The user of a valid, unexpired, unrevoked session.
    std::optional<User> userForToken(const QString& token);
    // New expiry of a session that expired less than the grace period ago (or has not expired),
    // within its maximum age; none for a revoked session or one past its maximum age.
    std::optional<qint64> refresh(const QString& token);
    // Ends the session of the token for good. False when there was no such session.
    bool revoke(const QString& token);

    void setTrainingConsent(const QString& userId, bool allowed);

private:
    Database& db_;
    qint64 ttlMs_;
    qint64 maxAgeMs_;
};

QString normalizedEmail(const QString& email);

} // namespace local_server
