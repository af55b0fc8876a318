#pragma once

#include "talvo_updater/client/update_client.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace talvo {

struct AutoUpdaterConfig {
    // The update server's address (a build setting); the feed lies below it.
    QString updateServerUrl;
    QString currentVersion;
    std::shared_ptr<UpdatePresenter> presenter;
};

inline const QString kAppcastPath = QStringLiteral("/releases/appcast/appcast-windows-msix.xml");
inline constexpr int kScheduledCheckSeconds = 3600;
inline const QString kAutoUpdaterMenuChannel = QStringLiteral("auto_updater_menu");

// The build's own: TALVO_UPDATE_URL, the project version and the dialog.
AutoUpdaterConfig defaultAutoUpdaterConfig();

// The process-wide update client (made by initAutoUpdater).
std::shared_ptr<UpdateClient> autoUpdater();

// Sets the feed, checks quietly once, then every hour. Never fails: failures are logged.
QCoro::Task<> initAutoUpdater(AutoUpdaterConfig config = defaultAutoUpdaterConfig());
// A check with its dialogs also when there is no update. Never fails: failures are logged.
QCoro::Task<> checkForUpdatesManually();
// The "auto_updater_menu" channel: "checkForUpdates" checks in the foreground; any other method is
// answered with nothing.
QCoro::Task<> handleAutoUpdaterMenuCall(QString method);

} // namespace talvo
