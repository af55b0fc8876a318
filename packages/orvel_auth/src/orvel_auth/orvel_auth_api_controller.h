#pragma once

#include "orvel_auth/api/authorization_interceptor.h"
#include "orvel_auth/api/openapi.h"
#include "orvel_auth/auth_session_store.h"
#include "orvel_utils/data_subject/data_subject.h"
#include "orvel_utils/data_subject/selected_value.h"

#include <memory>

namespace orvel {

// Publishes the current session and owns the authentication client of one server instance.
// The session value: nullopt = not yet known, empty SelectedValue = signed out, else signed in.
class OrvelAuthApiController : public std::enable_shared_from_this<OrvelAuthApiController> {
public:
    using SessionValue = std::optional<SelectedValue<AuthSession>>;

    // Starts the read of the stored session without waiting for it.
    static std::shared_ptr<OrvelAuthApiController> create(QUrl baseUrl, std::shared_ptr<KeyValueStore> secureStore,
                                                          HttpTimeouts timeouts = {});

    DataSubject<SessionValue>& sessionSubject() { return sessionSubject_; }
    std::optional<AuthSession> currentSession() const;
    Openapi& api() { return *api_; }

    // Both publish first, then write; a failed write goes to the caller.
    QCoro::Task<> setSession(AuthSession session);
    QCoro::Task<> removeSession();

    std::shared_ptr<OrvelAuthorizationTokenRequestInterceptor> createAuthorizationInterceptor();

    // Renews the expiry of the held session; the token stays. Nothing when no session is held or the
    // server refuses.
    QCoro::Task<std::optional<AuthSession>> refreshSession();

private:
    explicit OrvelAuthApiController(std::shared_ptr<KeyValueStore> secureStore) : sessionStore_(std::move(secureStore)) {}
    QCoro::Task<> initController();

    std::shared_ptr<Openapi> api_;
    DataSubject<SessionValue> sessionSubject_{std::nullopt};
    AuthSessionStore sessionStore_;
};

} // namespace orvel
