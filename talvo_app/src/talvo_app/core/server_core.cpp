#include "talvo_app/core/server_core.h"

#include "orvel_auth/auth_session_store.h"
#include "orvel_utils/store/key_value_store/preferences_key_value_store.h"
#include "orvel_utils/store/key_value_store/secure_key_value_store.h"
#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"

namespace talvo {

std::vector<orvel::BlocDefiner> ServerCore::blocDefiners() const {
    return {orvel::BlocDefiner(backendBloc), orvel::BlocDefiner(authBloc)};
}

CredentialStores CredentialStores::platform() {
    return {std::make_shared<orvel::SecureKeyValueStore>(orvel::AuthSessionStore::storagePrefix),
            std::make_shared<orvel::PreferencesKeyValueStore>(orvel::AuthSessionStore::storagePrefix)};
}

QCoro::Task<> migrateLegacySession(CredentialStores stores) {
    const QString key = orvel::AuthSessionStore::storageKey;
    // The preferences first: they are local and cheap, while every read of the secure store is a round
    // trip to the credential service, and the first screen waits for the auth bloc's own read of it.
    const std::optional<QString> legacy = co_await stores.legacyPreferences->getString(key);
    if (!legacy) {
        co_return;
    }
    if (co_await stores.secure->getString(key)) {
        co_return;
    }
    orvel::logLine(QStringLiteral("Migrating auth session to secure storage"));
    co_await stores.secure->setString(key, *legacy);
    co_await stores.legacyPreferences->removeValue(key);
}

QCoro::Task<std::shared_ptr<ServerCore>> buildServerCore(std::optional<ServerConfigSettings> settings,
                                                         CredentialStores stores, orvel::HttpTimeouts timeouts) {
    std::optional<ServerConfig> chosen = settings ? settings->serverConfig() : std::nullopt;
    const ServerConfig config = chosen ? *chosen : ServerPresets::velmar();
    // A credential store that cannot be reached must not keep the user on the loading screen: the auth
    // bloc's own read then reports it and shows the signed-out screens; the move is tried again next time.
    try {
        co_await migrateLegacySession(stores);
    } catch (const std::exception& error) {
        orvel::logLine(QStringLiteral("Could not move the stored session to secure storage: ") + orvel::errorText(error));
    }
    auto core = std::make_shared<ServerCore>();
    core->authBloc = orvel::OrvelAuthBloc::create(QUrl(config.authApiUrl()), stores.secure, timeouts);
    core->backendBloc = co_await TalvoBackendBloc::create(core->authBloc, config, timeouts);
    co_return core;
}

} // namespace talvo
