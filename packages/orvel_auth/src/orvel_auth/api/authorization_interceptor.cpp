/*
 * Adds a bearer token to outgoing requests. It asks the session getter first and awaits the
 * refresh callback when that yields nothing or an expired session. A request passes unchanged if
 * its path contains a sign-in fragment or a configured exclusion, or if it already has an
 * Authorization header.
 */
#include "orvel_auth/api/authorization_interceptor.h"

#include "orvel_utils/utils/log.h"

namespace orvel {

namespace {
const QStringList& signInPathFragments() {
    static const QStringList fragments{QStringLiteral("sign_in_email"), QStringLiteral("sign_up_email"),
                                       QStringLiteral("sign_in_sso"), QStringLiteral("request_password_reset")};
    return fragments;
}

// Substring match: the fragment may appear anywhere in the path.
bool containsAny(const QString& path, const QStringList& fragments) {
    for (const auto& fragment : fragments) {
        if (path.contains(fragment)) {
            return true;
        }
    }
    return false;
}
} // namespace

QCoro::Task<HttpRequest> OrvelAuthorizationTokenRequestInterceptor::intercept(HttpRequest request) {
    const QString path = request.url.path();
    if (containsAny(path, signInPathFragments()) || containsAny(path, excludedPathFragments_) ||
        request.header("Authorization")) {
        co_return request;
    }
    // Copied before the first wait: the interceptor may be dropped by its client meanwhile.
    const RefreshSession refresh = refreshSession_;
    std::optional<AuthSession> session = getSession_();
    if (!session) {
        logLine(QStringLiteral("Session is null, trying to refresh session"));
        session = co_await refresh();
    }
    // This check also runs after the first refresh, so a refreshed session that is already expired
    // causes a second refresh.
    if (session && session->isExpired()) {
        logLine(QStringLiteral("Session is expired, trying to refresh session"));
        session = co_await refresh();
    }
    // If both attempts yield nothing, the request is sent without an Authorization header.
    if (session) {
        request.setHeader("Authorization", "Bearer " + session->token.toUtf8());
    }
    co_return request;
}

} // namespace orvel
