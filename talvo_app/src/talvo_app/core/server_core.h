#pragma once

#include "orvel_auth/orvel_auth_bloc.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/store/key_value_store/key_value_store.h"
#include "talvo_server/server_config_bloc.h"
#include "talvo_server/talvo_backend_bloc.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace talvo {

// Everything that belongs to one chosen server instance.
struct ServerCore {
    std::shared_ptr<orvel::OrvelAuthBloc> authBloc;
    std::shared_ptr<TalvoBackendBloc> backendBloc;

    // TalvoBackendBloc, OrvelAuthBloc.
    std::vector<orvel::BlocDefiner> blocDefiners() const;
};

// Where the session is kept: the credential store, and the preferences where older versions kept it.
struct CredentialStores {
    std::shared_ptr<orvel::KeyValueStore> secure;
    std::shared_ptr<orvel::KeyValueStore> legacyPreferences;

    // Both under the prefix "talvo_app_credentials_v1".
    static CredentialStores platform();
};

// Moves a session stored in the preferences by an older version into the credential store, unless the
// credential store already holds one. Runs before the auth bloc reads the session, so it is found at once.
QCoro::Task<> migrateLegacySession(CredentialStores stores);

// The server core for a choice; no choice (or one that names no server) gives the built-in preset.
QCoro::Task<std::shared_ptr<ServerCore>> buildServerCore(std::optional<ServerConfigSettings> settings,
                                                         CredentialStores stores = CredentialStores::platform(),
                                                         orvel::HttpTimeouts timeouts = {});

} // namespace talvo
