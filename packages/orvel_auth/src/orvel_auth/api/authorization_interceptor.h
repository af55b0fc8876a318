#pragma once

#include "orvel_auth/http/http_types.h"
#include "orvel_auth/models/auth_session.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace orvel {

// Puts the current session's bearer token on every request that has none, refreshing a missing or
// expired session first. Sign-in style paths are left untouched.
class OrvelAuthorizationTokenRequestInterceptor : public RequestInterceptor {
public:
    using GetSession = std::function<std::optional<AuthSession>()>;
    using RefreshSession = std::function<QCoro::Task<std::optional<AuthSession>>()>;

    OrvelAuthorizationTokenRequestInterceptor(GetSession getSession, RefreshSession refreshSession,
                                              QStringList excludedPathFragments = {})
        : getSession_(std::move(getSession)),
          refreshSession_(std::move(refreshSession)),
          excludedPathFragments_(std::move(excludedPathFragments)) {}

    QCoro::Task<HttpRequest> intercept(HttpRequest request) override;

private:
    GetSession getSession_;
    RefreshSession refreshSession_;
    QStringList excludedPathFragments_;
};

} // namespace orvel
