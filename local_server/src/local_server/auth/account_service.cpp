/*
 * Sign-up and sign-in first run cheap checks on the caller's thread (field lengths, rate limits,
 * shape, duplicates), and a refusal throws ApiError at once. The password hash or verify then goes
 * to the passwords_ pool. Its callback creates the user and session and reports through done,
 * either a SignedIn or an ApiError. When the pool does not start the job, the caller gets 503
 * instead.
 */
#include "local_server/auth/account_service.h"

#include "local_server/auth/password_hasher.h"
#include "local_server/http/field_limits.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {

ApiError tooMany() {
    return ApiError(429, u"TOO_MANY_REQUESTS"_s, u"Too many attempts; try again in a minute."_s);
}

ApiError storeFailure(const std::exception& failure) {
    qWarning("cannot store an account or session: %s", failure.what());
    return ApiError(500, u"INTERNAL_ERROR"_s, u"The server could not complete the request."_s);
}

QString addressKey(const QHostAddress& client) {
    return client.toString();
}

} // namespace

// Sign-ins are limited per address and per address-plus-account over one minute, sign-ups per
// address over one hour. The pool is sized from passwordThreads with 64 per thread, so 8 threads
// give 512.
AccountService::AccountService(AccountStore& accounts, SignInLimits limits)
    : accounts_(accounts), perAddress_(limits.perAddressPerMinute, std::chrono::minutes(1)),
      perAccount_(limits.perAccountPerMinute, std::chrono::minutes(1)),
      signUps_(limits.signUpsPerAddressPerHour, std::chrono::hours(1)),
      passwords_(limits.passwordThreads, 64 * std::max(1, limits.passwordThreads)) {}

void AccountService::requirePasswordWorker(bool started) const {
    if (!started)
        throw ApiError(503, u"SERVER_BUSY"_s, u"The server is busy; try again shortly."_s);
}

// Length limits come first. signUps_.allow is consulted before the emptiness, shape, length and
// duplicate checks.
void AccountService::signUp(const QHostAddress& client, const QString& name, const QString& email,
                            const QString& password, Done done) {
    field_limits::require(name, field_limits::kName, u"name"_s);
    field_limits::require(email, field_limits::kEmail, u"email"_s);
    field_limits::require(password, field_limits::kPassword, u"password"_s);
    if (!signUps_.allow(addressKey(client)))
        throw tooMany();
    if (name.trimmed().isEmpty() || email.trimmed().isEmpty() || password.isEmpty()) {
        throw ApiError(400, u"VALIDATION_ERROR"_s, u"Name, e-mail and password must not be empty."_s);
    }
    // Requires exactly one @ with no whitespace and something on each side, checked on the trimmed
    // address; "a@b" passes, "a@b@c" fails.
    static const QRegularExpression emailShape(u"^[^@\\s]+@[^@\\s]+$"_s);
    if (!emailShape.match(email.trimmed()).hasMatch()) {
        throw ApiError(400, u"INVALID_EMAIL"_s, u"The e-mail address is not valid."_s);
    }
    if (password.size() < kMinPasswordLength) {
        throw ApiError(400, u"PASSWORD_TOO_SHORT"_s, u"The password must have at least 8 characters."_s);
    }
    // An early refusal only; two concurrent sign-ups can both pass here, which the callback's
    // catch handles.
    if (accounts_.findByEmail(email)) {
        throw ApiError(409, u"USER_ALREADY_EXISTS"_s, u"An account with this e-mail already exists."_s);
    }
    requirePasswordWorker(passwords_.run<QString>(
        [password] { return password_hasher::hash(password); },
        [this, name = name.trimmed(), email, done = std::move(done)](const QString& hash) {
            try {
                // Throws USER_ALREADY_EXISTS when the same address signed up meanwhile.
                User user = accounts_.createUser(name, email, hash);
                done(SignedIn{user, accounts_.createSession(user.id)});
            } catch (const ApiError& refusal) {
                done(refusal);
            } catch (const std::exception& failure) {
                done(storeFailure(failure));
            }
        }));
}

void AccountService::signIn(const QHostAddress& client, const QString& email, const QString& password,
                            Done done) {
    field_limits::require(email, field_limits::kEmail, u"email"_s);
    field_limits::require(password, field_limits::kPassword, u"password"_s);
    const QString address = addressKey(client);
    // The per-account key joins the address and the normalized e-mail, so one address trying
    // several accounts is limited per account as well as overall.
    if (!perAccount_.allow(address + u' ' + normalizedEmail(email)))
        throw tooMany();
    if (!perAddress_.allow(address))
        throw tooMany();
    const auto found = accounts_.findByEmail(email);
    // An unknown e-mail yields an empty hash, which the worker uses to take the dummy-verify path.
    const QString storedHash = found ? found->second : QString();
    requirePasswordWorker(passwords_.run<bool>(
        [storedHash, password] {
            // An unknown e-mail costs the same time as a wrong password.
            if (storedHash.isEmpty())
                return (password_hasher::verifyNothing(password), false);
            return password_hasher::verify(storedHash, password);
        },
        [this, user = found ? std::optional<User>(found->first) : std::nullopt,
         done = std::move(done)](bool valid) {
            // An unknown account and a wrong password give the same 401 text, so the reply does
            // not reveal which e-mails exist.
            if (!valid || !user) {
                done(ApiError(401, u"INVALID_EMAIL_OR_PASSWORD"_s, u"Invalid e-mail or password."_s));
                return;
            }
            try {
                done(SignedIn{*user, accounts_.createSession(user->id)});
            } catch (const std::exception& failure) {
                done(storeFailure(failure));
            }
        }));
}

} // namespace local_server
