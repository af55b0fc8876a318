#pragma once

#include "orvel_utils/bloc/bloc_base.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/data_subject/data_subject.h"
#include "orvel_utils/store/key_value_store/key_value_store.h"
#include "talvo_server/models/server_config.h"

#include <memory>

namespace talvo {

// Owns the chosen server for the whole process. Changes are written first, then published.
class ServerConfigBloc : public orvel::BlocBase, public std::enable_shared_from_this<ServerConfigBloc> {
public:
    static inline const QString storeKey = QStringLiteral("server_config");
    static inline const QString storePrefix = QStringLiteral("talvo_app_server_config_v1");

    // Starts loading the stored choice without waiting; until then the subject holds nothing.
    static std::shared_ptr<ServerConfigBloc> create(std::shared_ptr<orvel::KeyValueStore> store);

    orvel::DataSubject<std::optional<ServerConfigSettings>>& settings() { return settings_; }

    QCoro::Task<> updateSettings(ServerConfigSettings settings);

    static std::shared_ptr<ServerConfigBloc> of(const QWidget* context) {
        return orvel::BlocProvider::of<ServerConfigBloc>(context);
    }

private:
    explicit ServerConfigBloc(std::shared_ptr<orvel::KeyValueStore> store) : store_(std::move(store)) {}
    QCoro::Task<> initBloc();
    void publish(const ServerConfigSettings& settings);

    std::shared_ptr<orvel::KeyValueStore> store_;
    orvel::DataSubject<std::optional<ServerConfigSettings>> settings_{std::nullopt};
};

} // namespace talvo
