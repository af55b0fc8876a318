/*
 * Saves, reads and removes the encoded session under the fixed storageKey in the given key-value
 * store.
 */
#include "orvel_auth/auth_session_store.h"

namespace orvel {

QCoro::Task<> AuthSessionStore::saveSession(AuthSession session) {
    // Copying the shared_ptr keeps the store alive through the await, even if this object is
    // destroyed meanwhile.
    auto store = secureStore_;
    co_await store->setString(storageKey, session.encode());
}

QCoro::Task<std::optional<AuthSession>> AuthSessionStore::readSession() {
    auto store = secureStore_;
    const auto text = co_await store->getString(storageKey);
    if (!text) {
        co_return std::nullopt;
    }
    // A stored text that fails to decode is not turned into "no session": decode's error reaches
    // the caller.
    AuthSession session = AuthSession::decode(*text);
    if (session.isExpired()) {
        co_return std::nullopt;
    }
    co_return session;
}

QCoro::Task<> AuthSessionStore::deleteSession() {
    auto store = secureStore_;
    co_await store->removeValue(storageKey);
}

} // namespace orvel
