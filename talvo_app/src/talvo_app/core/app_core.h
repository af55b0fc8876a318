#pragma once

#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/data_subject/subscription.h"
#include "talvo_app/blocs/permission/permission_bloc.h"
#include "talvo_db/app_settings/app_settings_bloc.h"
#include "talvo_db/storage_provider_bloc/storage_provider_bloc.h"
#include "talvo_server/server_config_bloc.h"

#include <QCoroTask>

#include <memory>
#include <vector>

namespace talvo {

// What lives as long as the process, before any server is known.
struct AppCore {
    std::shared_ptr<AppSettingsBloc> appSettingsBloc;
    std::shared_ptr<StorageProviderBloc> storageProvider;
    std::shared_ptr<ServerConfigBloc> serverConfigBloc;
    std::shared_ptr<PermissionBloc> permissionBloc;
    // Keeps the window's floating state in step with the settings for the life of the process.
    orvel::Subscription floatingListener;

    // AppSettingsBloc, StorageProviderBloc, PermissionBloc, ServerConfigBloc.
    std::vector<orvel::BlocDefiner> blocDefiners() const;
};

// Builds the application core: settings and server choice (loading without waiting), the window's
// floating state, the storage provider under the application data directory and the permission bloc.
QCoro::Task<std::shared_ptr<AppCore>> buildAppCore();

} // namespace talvo
