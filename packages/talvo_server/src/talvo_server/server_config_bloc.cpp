#include "talvo_server/server_config_bloc.h"

#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/log.h"

namespace talvo {
namespace {
ServerConfigSettings defaultSettings() { return {ServerPresets::velmarKey, std::nullopt}; }
} // namespace

std::shared_ptr<ServerConfigBloc> ServerConfigBloc::create(std::shared_ptr<orvel::KeyValueStore> store) {
    std::shared_ptr<ServerConfigBloc> bloc(new ServerConfigBloc(std::move(store)));
    orvel::fireAndForget(bloc->initBloc());
    return bloc;
}

QCoro::Task<> ServerConfigBloc::initBloc() {
    auto self = shared_from_this();
    ServerConfigSettings loaded = defaultSettings();
    try {
        if (const auto text = co_await store_->getString(storeKey)) {
            loaded = ServerConfigSettings::fromJsonString(*text);
        }
    } catch (const std::exception& e) {
        // Unreadable or malformed: the preset stays the choice and the stored text stays as it is.
        orvel::logLine(QStringLiteral("Could not read the stored server choice: ") + QString::fromUtf8(e.what()));
    }
    publish(loaded);
}

QCoro::Task<> ServerConfigBloc::updateSettings(ServerConfigSettings settings) {
    auto self = shared_from_this();
    co_await store_->setString(storeKey, settings.toJsonString());
    publish(settings);
}

void ServerConfigBloc::publish(const ServerConfigSettings& settings) {
    settings_.add(settings);
    orvel::logLine(QStringLiteral("Inserted ServerConfigSettings: ") + settings.toString());
}

} // namespace talvo
