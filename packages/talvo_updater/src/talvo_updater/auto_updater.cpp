#include "talvo_updater/auto_updater.h"

#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"

namespace talvo {
namespace {
std::shared_ptr<UpdateClient>& clientSlot() {
    static std::shared_ptr<UpdateClient> client;
    return client;
}
} // namespace

AutoUpdaterConfig defaultAutoUpdaterConfig() {
    return AutoUpdaterConfig{QStringLiteral(TALVO_UPDATE_URL), QStringLiteral(TALVO_APP_VERSION),
                             std::make_shared<DialogUpdatePresenter>()};
}

std::shared_ptr<UpdateClient> autoUpdater() {
    return clientSlot();
}

QCoro::Task<> initAutoUpdater(AutoUpdaterConfig config) {
    try {
        auto client = UpdateClient::create(config.currentVersion, config.presenter);
        clientSlot() = client;
        client->setFeedUrl(config.updateServerUrl + kAppcastPath);
        // A failed first check (no network at start-up) must not cost the hourly checks.
        try {
            co_await client->checkForUpdates(true);
        } catch (...) {
            orvel::logLine(QStringLiteral("AutoUpdater initialization failed: ") +
                           orvel::errorText(std::current_exception()));
        }
        client->setScheduledCheckInterval(kScheduledCheckSeconds);
    } catch (...) {
        orvel::logLine(QStringLiteral("AutoUpdater initialization failed: ") +
                       orvel::errorText(std::current_exception()));
    }
}

QCoro::Task<> checkForUpdatesManually() {
    try {
        auto client = clientSlot();
        if (!client) {
            throw UpdateCheckError("The update client is not initialized");
        }
        co_await client->checkForUpdates(false);
    } catch (...) {
        orvel::logLine(QStringLiteral("Manual update check failed: ") +
                       orvel::errorText(std::current_exception()));
    }
}

QCoro::Task<> handleAutoUpdaterMenuCall(QString method) {
    if (method == QLatin1String("checkForUpdates")) {
        co_await checkForUpdatesManually();
    }
}

} // namespace talvo
