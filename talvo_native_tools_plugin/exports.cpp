// The library's entry points. Plain C names, so that any host can find them by name.

#include "common/backend.h"
#include "common/desktop_services_plugin.h"
#include "common/talvo_native_tools_plugin.h"

#include "plugin_runtime/registrar_c_api.h"

#include <memory>

#if defined(_WIN32)
#define TALVO_PLUGIN_EXPORT __declspec(dllexport)
#else
#define TALVO_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

namespace {

template <typename PluginType> void registerPlugin(TalvoPluginRegistrarRef handle) {
    auto registrar = std::make_unique<plugin_runtime::PluginRegistrar>(handle);
    if (!registrar->isValid()) return;
    auto backend = talvo_native_tools::createPlatformBackend(registrar->taskPoster());
    PluginType::RegisterWithRegistrar(std::move(registrar), std::move(backend));
}

} // namespace

extern "C" {

TALVO_PLUGIN_EXPORT void TalvoNativeToolsPluginCApiRegisterWithRegistrar(TalvoPluginRegistrarRef registrar) {
    registerPlugin<talvo_native_tools::TalvoNativeToolsPlugin>(registrar);
}

// "hotkey_api/events" and "desktop_autopaste", served by the same keyboard and paste code.
TALVO_PLUGIN_EXPORT void TalvoDesktopServicesPluginCApiRegisterWithRegistrar(TalvoPluginRegistrarRef registrar) {
    registerPlugin<talvo_native_tools::DesktopServicesPlugin>(registrar);
}

}
