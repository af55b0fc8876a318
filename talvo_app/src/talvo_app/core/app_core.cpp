/*
 * Builds the process-wide core and keeps the window's floating mode tied to the setting. The
 * settings and server-config blocs come first, on preference stores. The current floating value is
 * applied at once, true when no settings are loaded, and a listener then follows later changes.
 * Only after that does the coroutine wait for the library path, then create the storage provider
 * and permission bloc.
 */
#include "talvo_app/core/app_core.h"

#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/store/file_store/file_store.h"
#include "orvel_utils/store/key_value_store/preferences_key_value_store.h"
#include "talvo_native_tools/desktop_window_utils/desktop_window_utils.h"

namespace talvo {

std::vector<orvel::BlocDefiner> AppCore::blocDefiners() const {
    return {orvel::BlocDefiner(appSettingsBloc), orvel::BlocDefiner(storageProvider),
            orvel::BlocDefiner(permissionBloc), orvel::BlocDefiner(serverConfigBloc)};
}

namespace {

// Only a change of the flag reaches the window.
orvel::Subscription followFloating(AppSettingsBloc& settings, bool applied) {
    // Shared by every copy of the callback; starting at the value already applied means an
    // emission with that same value does not call the window again.
    auto last = std::make_shared<bool>(applied);
    return settings.appSettings().listen([last](const std::optional<AppSettings>& record) {
        if (record && record->floating != *last) {
            *last = record->floating;
            // The window call is not awaited, so a listener emission never waits on it.
            orvel::fireAndForget(DesktopWindowUtils::instance()->setWindowFloating(*last));
        }
    });
}

} // namespace

QCoro::Task<std::shared_ptr<AppCore>> buildAppCore() {
    auto core = std::make_shared<AppCore>();
    core->appSettingsBloc =
        AppSettingsBloc::create(std::make_shared<orvel::PreferencesKeyValueStore>(AppSettingsBloc::storePrefix));
    core->serverConfigBloc =
        ServerConfigBloc::create(std::make_shared<orvel::PreferencesKeyValueStore>(ServerConfigBloc::storePrefix));

    const auto& current = core->appSettingsBloc->appSettings().value();
    const bool floating = current ? current->floating : true;
    orvel::fireAndForget(DesktopWindowUtils::instance()->setWindowFloating(floating));
    // The subscription lives in the core, so following ends only when the core is destroyed.
    core->floatingListener = followFloating(*core->appSettingsBloc, floating);

    // The only await; everything above is in place before it.
    const QString libraryPath = co_await orvel::getIOSafeLibraryPath();
    core->storageProvider = StorageProviderBloc::create(libraryPath);
    core->permissionBloc = PermissionBloc::create();
    co_return core;
}

} // namespace talvo
