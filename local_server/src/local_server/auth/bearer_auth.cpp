/*
 * Takes the token out of an Authorization header of the form "Bearer <token>" and looks it up in
 * the account store to find the signed-in user, throwing the 401 ApiError when either step fails.
 */
#include "local_server/auth/bearer_auth.h"

namespace local_server {

std::optional<QString> bearerToken(const Request& request) {
    const QByteArray header = request.header("authorization").trimmed();
    // The scheme is matched without regard to case, and a header that is only "Bearer " with
    // nothing after it is refused.
    if (header.size() <= 7 || header.left(7).toLower() != "bearer ") return std::nullopt;
    const QByteArray token = header.mid(7).trimmed();
    if (token.isEmpty() || token.size() > 512) return std::nullopt;
    return QString::fromLatin1(token);
}

User requireUser(const Request& request, AccountStore& accounts) {
    const auto token = bearerToken(request);
    if (!token) throw ApiError::unauthorized();
    auto user = accounts.userForToken(*token);
    if (!user) throw ApiError::unauthorized();
    return *user;
}

} // namespace local_server
