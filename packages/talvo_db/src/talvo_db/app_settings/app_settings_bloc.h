#pragma once

#include "orvel_utils/bloc/bloc_base.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/data_subject/data_subject.h"
#include "orvel_utils/data_subject/data_subject_builder.h"
#include "orvel_utils/store/key_value_store/key_value_store.h"
#include "talvo_db/app_settings/app_settings.h"

#include <functional>
#include <memory>

namespace talvo {

// Owns the current AppSettings for the whole process. Observers see the defaults from construction
// on, then the stored record. Changes are published first, then written.
class AppSettingsBloc : public orvel::BlocBase, public std::enable_shared_from_this<AppSettingsBloc> {
public:
    static inline const QString storeKey = QStringLiteral("app_settings");
    static inline const QString storePrefix = QStringLiteral("talvo_app_settings_v1");

    // Publishes the defaults at once and starts loading the stored record without waiting.
    static std::shared_ptr<AppSettingsBloc> create(std::shared_ptr<orvel::KeyValueStore> store);

    orvel::DataSubject<std::optional<AppSettings>>& appSettings() { return appSettings_; }

    QCoro::Task<> updateAppSettings(AppSettings settings);
    QCoro::Task<> updateAppSettingsBuilder(std::function<AppSettings(const AppSettings&)> transform);

    static std::shared_ptr<AppSettingsBloc> of(const QWidget* context) {
        return orvel::BlocProvider::of<AppSettingsBloc>(context);
    }

private:
    explicit AppSettingsBloc(std::shared_ptr<orvel::KeyValueStore> store);
    QCoro::Task<> initBloc();
    QCoro::Task<AppSettings> getStoredAppSettings();
    QCoro::Task<> storeAppSettings(const AppSettings& settings);

    std::shared_ptr<orvel::KeyValueStore> store_;
    orvel::DataSubject<std::optional<AppSettings>> appSettings_{std::nullopt};
};

// Rebuilds its content with every settings record of the AppSettingsBloc above `parent`.
class AppSettingsBuilder : public orvel::DataSubjectBuilder<std::optional<AppSettings>> {
public:
    using Builder = std::function<QWidget*(QWidget* context, const std::optional<AppSettings>& settings)>;
    AppSettingsBuilder(QWidget* parent, Builder builder)
        : orvel::DataSubjectBuilder<std::optional<AppSettings>>(AppSettingsBloc::of(parent)->appSettings(),
                                                                 std::move(builder), parent) {}
};

} // namespace talvo
