#include "talvo_updater/auto_updater.h"

#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"
#include "plugin_runtime/method_channel.h"

namespace talvo {
namespace {

const QString kNoUpdateServer = QStringLiteral("No update server is configured for this build");

struct AutoUpdaterState {
    std::shared_ptr<UpdateClient> client;
    std::shared_ptr<UpdatePresenter> presenter;
    // Why there is no client, when there is none.
    QString off = kNoUpdateServer;
};

AutoUpdaterState& state() {
    static AutoUpdaterState current;
    return current;
}

std::shared_ptr<UpdatePresenter> presenter() {
    auto& current = state();
    if (!current.presenter) {
        current.presenter = std::make_shared<DialogUpdatePresenter>();
    }
    return current.presenter;
}

QCoro::Task<> firstCheck(std::shared_ptr<UpdateClient> client) {
    try {
        co_await client->checkForUpdates(true);
    } catch (...) {
        // A failed first check (no network at start-up) must not cost the hourly checks.
        orvel::logLine(QStringLiteral("AutoUpdater initialization failed: ") +
                       orvel::errorText(std::current_exception()));
    }
}

QCoro::Task<> answerMenuCall(std::string method, plugin_runtime::MethodResult result) {
    if (method == "checkForUpdates") {
        co_await checkForUpdatesManually();
    }
    result.success();
}

} // namespace

AutoUpdaterConfig defaultAutoUpdaterConfig() {
    return AutoUpdaterConfig{QStringLiteral(TALVO_UPDATE_URL), QStringLiteral(TALVO_APP_VERSION),
                             std::make_shared<DialogUpdatePresenter>()};
}

std::shared_ptr<UpdateClient> autoUpdater() {
    return state().client;
}

void initAutoUpdater(AutoUpdaterConfig config) {
    auto& current = state();
    current.client.reset();
    current.presenter = config.presenter;
    if (config.updateServerUrl.isEmpty()) {
        current.off = kNoUpdateServer;
        orvel::logLine(QStringLiteral("Update checks are off: ") + kNoUpdateServer);
        return;
    }
    try {
        auto client = UpdateClient::create(config.currentVersion, config.presenter);
        client->setFeedUrl(config.updateServerUrl + kAppcastPath);
        client->setScheduledCheckInterval(kScheduledCheckSeconds);
        current.client = client;
        orvel::fireAndForget(firstCheck(client));
    } catch (...) {
        current.off = orvel::errorText(std::current_exception());
        orvel::logLine(QStringLiteral("AutoUpdater initialization failed: ") + current.off);
    }
}

QCoro::Task<> checkForUpdatesManually() {
    try {
        auto client = state().client;
        if (!client) {
            throw UpdateCheckError(state().off.toStdString());
        }
        co_await client->checkForUpdates(false);
    } catch (...) {
        const QString reason = orvel::errorText(std::current_exception());
        orvel::logLine(QStringLiteral("Manual update check failed: ") + reason);
        presenter()->showCheckFailed(reason);
    }
}

void serveAutoUpdaterMenu(plugin_runtime::BinaryMessenger& messenger) {
    plugin_runtime::MethodChannel(messenger, kAutoUpdaterMenuChannel.toStdString())
        .setMethodCallHandler(
            [](const plugin_runtime::MethodCall& call, plugin_runtime::MethodResult result) {
                orvel::fireAndForget(answerMenuCall(call.method, std::move(result)));
            });
}

} // namespace talvo
