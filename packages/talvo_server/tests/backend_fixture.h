#pragma once

#include "orvel_auth/orvel_auth_bloc.h"
#include "orvel_testing/event_loop.h"
#include "scripted_peer.h"
#include "talvo_server/talvo_backend_bloc.h"

#include <QHash>

#include "orvel_testing/memory_key_value_store.h"

#include <gtest/gtest.h>

namespace talvo::testing {

// The session stays in memory: these tests are about the wire, the keyring has its own tests.
using MemoryStore = orvel::testing::MemoryKeyValueStore;

inline orvel::AuthSession validSession(QString token = QStringLiteral("tok-1")) {
    return {QStringLiteral("sid"), std::move(token), QDateTime::currentDateTimeUtc().addDays(1)};
}

// A backend bloc over the given API URL with the session given (or none) held.
inline std::shared_ptr<TalvoBackendBloc> backendFor(const QString& apiUrl, std::optional<orvel::AuthSession> session,
                                                    orvel::HttpTimeouts timeouts = {}) {
    auto auth = orvel::OrvelAuthBloc::create(QUrl(apiUrl + QStringLiteral("/auth")), std::make_shared<MemoryStore>(), timeouts);
    EXPECT_TRUE(orvel::testing::runUntil([&] { return auth->apiController()->sessionSubject().value().has_value(); }));
    if (session) {
        orvel::testing::await(auth->apiController()->setSession(*session));
    }
    ServerConfig config = ServerConfig::custom(apiUrl);
    return orvel::testing::await(TalvoBackendBloc::create(auth, config, timeouts));
}

} // namespace talvo::testing
