#include "local_server/auth/account_service.h"

#include "local_server/auth/password_hasher.h"
#include "local_server/http/api_error.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace local_server {

AccountService::AccountService(AccountStore& accounts)
    : accounts_(accounts), throttle_(10, std::chrono::minutes(1)) {}

SignedIn AccountService::signUp(const QString& name, const QString& email, const QString& password) {
    if (name.trimmed().isEmpty() || email.trimmed().isEmpty() || password.isEmpty()) {
        throw ApiError(400, u"VALIDATION_ERROR"_s, u"Name, e-mail and password must not be empty."_s);
    }
    static const QRegularExpression emailShape(u"^[^@\\s]+@[^@\\s]+$"_s);
    if (!emailShape.match(email.trimmed()).hasMatch() || email.size() > 320) {
        throw ApiError(400, u"INVALID_EMAIL"_s, u"The e-mail address is not valid."_s);
    }
    if (password.size() < kMinPasswordLength) {
        throw ApiError(400, u"PASSWORD_TOO_SHORT"_s, u"The password must have at least 8 characters."_s);
    }
    if (password.size() > kMaxPasswordLength) {
        throw ApiError(400, u"PASSWORD_TOO_LONG"_s, u"The password must have at most 256 characters."_s);
    }
    if (accounts_.findByEmail(email)) {
        throw ApiError(409, u"USER_ALREADY_EXISTS"_s, u"An account with this e-mail already exists."_s);
    }
    User user = accounts_.createUser(name.trimmed(), email, password_hasher::hash(password));
    return {user, accounts_.createSession(user.id)};
}

SignedIn AccountService::signIn(const QString& email, const QString& password) {
    if (!throttle_.allow(normalizedEmail(email))) {
        throw ApiError(429, u"TOO_MANY_REQUESTS"_s, u"Too many sign-in attempts; try again in a minute."_s);
    }
    const auto found = accounts_.findByEmail(email);
    const bool valid = found ? password_hasher::verify(found->second, password)
                             : (password_hasher::verifyNothing(password), false);
    if (!valid) {
        throw ApiError(401, u"INVALID_EMAIL_OR_PASSWORD"_s, u"Invalid e-mail or password."_s);
    }
    return {found->first, accounts_.createSession(found->first.id)};
}

} // namespace local_server
