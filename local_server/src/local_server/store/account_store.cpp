/*
 * Keeps accounts and login sessions in the users and sessions tables through SQLiteCpp. E-mails
 * are normalised before every write and lookup, so differences in case or surrounding spaces
 * neither create a second account nor miss an existing one. A session row holds only
 * session_tokens::digest of its token, and every lookup digests the presented token first.
 * createSession sets an expiry; userForToken accepts a session only while it is unexpired,
 * unrevoked and younger than the maximum age; refresh moves the expiry; revoke sets a flag that
 * the lookups reject.
 */
#include "local_server/store/account_store.h"

#include "local_server/auth/session_tokens.h"
#include "local_server/http/api_error.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {

// Converters between QString and std::string for SQLiteCpp binds and columns, both UTF-8.
std::string s(const QString& text) { return text.toStdString(); }
QString q(const SQLite::Column& column) { return QString::fromStdString(column.getString()); }

// Column positions follow kUserColumns. findByEmail appends the password hash as column 7, right
// after these seven.
User readUser(SQLite::Statement& row) {
    User user;
    user.id = q(row.getColumn(0));
    user.email = q(row.getColumn(1));
    user.name = q(row.getColumn(2));
    user.emailVerified = row.getColumn(3).getInt() != 0;
    user.useRecordingsForTraining = row.getColumn(4).getInt() != 0;
    user.createdAtMs = row.getColumn(5).getInt64();
    user.updatedAtMs = row.getColumn(6).getInt64();
    return user;
}

constexpr const char* kUserColumns =
    "u.id, u.email, u.name, u.email_verified, u.use_recordings_for_training, u.created_at, u.updated_at";

} // namespace

QString normalizedEmail(const QString& email) { return email.trimmed().toLower(); }

// image is always null and role always "user". Timestamps are ISO-8601 UTC with milliseconds.
QJsonObject User::toJson() const {
    return QJsonObject{
        {u"id"_s, id},
        {u"email"_s, email},
        {u"emailVerified"_s, emailVerified},
        {u"name"_s, name},
        {u"image"_s, QJsonValue::Null},
        {u"role"_s, u"user"_s},
        {u"createdAt"_s, Database::isoTime(createdAtMs)},
        {u"updatedAt"_s, Database::isoTime(updatedAtMs)},
    };
}

AccountStore::AccountStore(Database& database, std::chrono::seconds sessionTtl, std::chrono::seconds maxAge)
    : db_(database), ttlMs_(std::chrono::duration_cast<std::chrono::milliseconds>(sessionTtl).count()),
      maxAgeMs_(std::chrono::duration_cast<std::chrono::milliseconds>(maxAge).count()) {}

User AccountStore::createUser(const QString& name, const QString& email, const QString& passwordHash) {
    User user;
    user.id = Database::newId();
    user.email = normalizedEmail(email);
    user.name = name;
    user.createdAtMs = user.updatedAtMs = Database::nowMs();
    SQLite::Statement exists(db_.sql(), "SELECT 1 FROM users WHERE email = ?");
    exists.bind(1, s(user.email));
    if (exists.executeStep()) {
        throw ApiError(409, u"USER_ALREADY_EXISTS"_s, u"An account with this e-mail already exists."_s);
    }
    SQLite::Statement insert(db_.sql(),
        "INSERT INTO users (id, email, name, password_hash, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)");
    insert.bind(1, s(user.id));
    insert.bind(2, s(user.email));
    insert.bind(3, s(user.name));
    insert.bind(4, s(passwordHash));
    insert.bind(5, static_cast<int64_t>(user.createdAtMs));
    insert.bind(6, static_cast<int64_t>(user.updatedAtMs));
    insert.exec();
    return user;
}

std::optional<std::pair<User, QString>> AccountStore::findByEmail(const QString& email) {
    SQLite::Statement query(db_.sql(),
        std::string("SELECT ") + kUserColumns + ", u.password_hash FROM users u WHERE u.email = ?");
    query.bind(1, s(normalizedEmail(email)));
    if (!query.executeStep()) return std::nullopt;
    return std::make_pair(readUser(query), q(query.getColumn(7)));
}

SessionGrant AccountStore::createSession(const QString& userId) {
    SessionGrant grant;
    grant.sessionId = Database::newId();
    grant.token = session_tokens::newToken();
    const qint64 now = Database::nowMs();
    // The first expiry is the shorter of the two limits. With a TTL of 7 days and a maximum age of
    // 30 days, the session expires 7 days from now.
    grant.expiresAtMs = now + std::min(ttlMs_, maxAgeMs_);
    SQLite::Statement insert(db_.sql(),
        "INSERT INTO sessions (id, user_id, token_hash, expires_at, created_at) VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, s(grant.sessionId));
    insert.bind(2, s(userId));
    insert.bind(3, s(session_tokens::digest(grant.token)));
    insert.bind(4, static_cast<int64_t>(grant.expiresAtMs));
    insert.bind(5, static_cast<int64_t>(now));
    insert.exec();
    return grant;
}

std::optional<User> AccountStore::userForToken(const QString& token) {
    // Besides expiry and revocation, created_at must fall within the maximum age. A session whose
    // expires_at lies ahead is still refused once it is older than maxAgeMs_.
    SQLite::Statement query(
        db_.sql(), std::string("SELECT ") + kUserColumns +
                       " FROM sessions s JOIN users u ON u.id = s.user_id"
                       " WHERE s.token_hash = ? AND s.expires_at > ? AND s.revoked = 0 AND s.created_at > ?");
    const qint64 now = Database::nowMs();
    query.bind(1, s(session_tokens::digest(token)));
    query.bind(2, static_cast<int64_t>(now));
    query.bind(3, static_cast<int64_t>(now - maxAgeMs_));
    if (!query.executeStep()) return std::nullopt;
    return readUser(query);
}

std::optional<qint64> AccountStore::refresh(const QString& token) {
    const qint64 now = Database::nowMs();
    // A session is found if its expiry lies less than the grace period in the past. The new expiry
    // is capped at creation plus maximum age. Example: TTL 7 days, maximum age 90 days, session
    // created 88 days ago gives min(now + 7 days, now + 2 days), so the session expires 2 days
    // from now.
    const qint64 grace = std::chrono::duration_cast<std::chrono::milliseconds>(kRefreshGrace).count();
    const std::string digest = s(session_tokens::digest(token));
    SQLite::Statement find(db_.sql(), "SELECT created_at FROM sessions WHERE token_hash = ? AND expires_at > "
                                      "? AND revoked = 0 AND created_at > ?");
    find.bind(1, digest);
    find.bind(2, static_cast<int64_t>(now - grace));
    find.bind(3, static_cast<int64_t>(now - maxAgeMs_));
    if (!find.executeStep())
        return std::nullopt;
    const qint64 expiresAt = std::min(now + ttlMs_, find.getColumn(0).getInt64() + maxAgeMs_);
    // token_hash is UNIQUE in the schema, so this updates only the row that was just found.
    SQLite::Statement update(db_.sql(), "UPDATE sessions SET expires_at = ? WHERE token_hash = ?");
    update.bind(1, static_cast<int64_t>(expiresAt));
    update.bind(2, digest);
    update.exec();
    return expiresAt;
}

// exec() returns the number of changed rows. Because of "revoked = 0", a second revoke of the same
// token changes nothing and answers false.
bool AccountStore::revoke(const QString& token) {
    SQLite::Statement update(db_.sql(),
                             "UPDATE sessions SET revoked = 1 WHERE token_hash = ? AND revoked = 0");
    update.bind(1, s(session_tokens::digest(token)));
    return update.exec() == 1;
}

// Also moves updated_at. An unknown id changes no row and reports nothing.
void AccountStore::setTrainingConsent(const QString& userId, bool allowed) {
    SQLite::Statement update(db_.sql(),
        "UPDATE users SET use_recordings_for_training = ?, updated_at = ? WHERE id = ?");
    update.bind(1, allowed ? 1 : 0);
    update.bind(2, static_cast<int64_t>(Database::nowMs()));
    update.bind(3, s(userId));
    update.exec();
}

} // namespace local_server
