#pragma once

#include "talvo_updater/client/update_client.h"

#include "plugin_runtime/binary_messenger.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace talvo {

struct AutoUpdaterConfig {
    // The update server's address (a build setting); the feed lies below it. Empty: no update checks.
    QString updateServerUrl;
    QString currentVersion;
    std::shared_ptr<UpdatePresenter> presenter;
};

// Each platform reads the feed of its own packages.
#if defined(_WIN32)
inline const QString kAppcastPath = QStringLiteral("/releases/appcast/appcast-windows-msix.xml");
#else
inline const QString kAppcastPath = QStringLiteral("/releases/appcast/appcast-linux-deb.xml");
#endif
inline constexpr int kScheduledCheckSeconds = 3600;
inline const QString kAutoUpdaterMenuChannel = QStringLiteral("auto_updater_menu");

// The build's own: TALVO_UPDATE_URL, the project version and the dialog.
AutoUpdaterConfig defaultAutoUpdaterConfig();

// The process-wide update client (made by initAutoUpdater); none while update checks are off.
std::shared_ptr<UpdateClient> autoUpdater();

// Sets the feed and the hourly checks and starts the first quiet check without waiting for it, so the
// window never waits for the update server. Never fails: failures are logged. A build without an update
// server says once that update checks are off.
void initAutoUpdater(AutoUpdaterConfig config = defaultAutoUpdaterConfig());
// A check that always answers the user: a newer version, up to date, or why it could not check (also
// logged). Never fails.
QCoro::Task<> checkForUpdatesManually();
// Serves the "auto_updater_menu" channel on `messenger` (where the native host sends its menu's calls):
// "checkForUpdates" runs checkForUpdatesManually() and answers when it is done; any other method is
// answered with nothing.
void serveAutoUpdaterMenu(plugin_runtime::BinaryMessenger& messenger);

} // namespace talvo
