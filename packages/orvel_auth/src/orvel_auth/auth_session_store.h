#pragma once

#include "orvel_auth/models/auth_session.h"
#include "orvel_utils/store/key_value_store/key_value_store.h"

#include <memory>

namespace orvel {

// The one stored session, in the credential store; the key is the same for every server instance.
class AuthSessionStore {
public:
    static inline const QString storagePrefix = QStringLiteral("talvo_app_credentials_v1");
    static inline const QString storageKey = QStringLiteral("talvo_auth_session");

    explicit AuthSessionStore(std::shared_ptr<KeyValueStore> secureStore) : secureStore_(std::move(secureStore)) {}

    QCoro::Task<> saveSession(AuthSession session);
    // Nothing when no session is stored or it has expired; an expired entry is left in place.
    QCoro::Task<std::optional<AuthSession>> readSession();
    QCoro::Task<> deleteSession();

private:
    std::shared_ptr<KeyValueStore> secureStore_;
};

} // namespace orvel
