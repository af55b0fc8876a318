#pragma once

#include "talvo_app/app_loader.h"
#include "talvo_app/server_core_builder.h"

namespace talvo {

struct RootTreeOptions {
    ShellPages pages;
    ServerCoreBuilder::CoreFactory serverCores = ServerCoreBuilder::defaultFactory();
    AppLoader::AuthenticatedCoreFactory authenticatedCores = buildAuthenticatedCore;
};

// The whole screen tree below the window: the application core's blocs, the window background, and the
// server core builder with a loader per server core. A new server core replaces everything below it.
QWidget* buildRootTree(std::shared_ptr<AppCore> appCore, RootTreeOptions options, QWidget* window);

} // namespace talvo
