#pragma once

#include "talvo_app/core/app_core.h"
#include "talvo_app/core/server_core.h"

#include "orvel_testing/event_loop.h"
#include "orvel_testing/memory_key_value_store.h"
#include "orvel_utils/store/file_store/file_store.h"
#include "talvo_db/utils/db_utils.h"

#include <QTemporaryDir>

namespace talvo::testing {

// An application core on memory stores, with its database and files in a temporary directory.
inline std::shared_ptr<AppCore> makeAppCore(const QString& directory) {
    auto core = std::make_shared<AppCore>();
    core->appSettingsBloc = AppSettingsBloc::create(std::make_shared<orvel::testing::MemoryKeyValueStore>());
    core->serverConfigBloc = ServerConfigBloc::create(std::make_shared<orvel::testing::MemoryKeyValueStore>());
    core->storageProvider = StorageProviderBloc::create(
        [directory](const QString& name) { return DbUtils::openSqliteDatabaseAt(directory + QLatin1Char('/') + name + QStringLiteral(".sqlite")); },
        [directory](const QString& basePath) {
            return orvel::getCommonFileStore({directory + QLatin1Char('/') + basePath});
        });
    core->permissionBloc = PermissionBloc::create();
    return core;
}

// Credential stores in memory; the secure one is what the auth bloc reads.
inline CredentialStores memoryCredentialStores() {
    return {std::make_shared<orvel::testing::MemoryKeyValueStore>(),
            std::make_shared<orvel::testing::MemoryKeyValueStore>()};
}

// A server core for a custom address on memory credential stores.
inline std::shared_ptr<ServerCore> makeServerCore(const QString& apiUrl,
                                                  CredentialStores stores = memoryCredentialStores()) {
    ServerConfigSettings settings{QStringLiteral("custom"), apiUrl};
    return orvel::testing::await(buildServerCore(settings, std::move(stores)));
}

} // namespace talvo::testing
