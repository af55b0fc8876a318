/*
 * Keeps the process's current settings in a DataSubject and mirrors them to a key-value store as
 * compact JSON under storeKey. The constructor publishes the defaults, and create then starts
 * initBloc, which replaces them with the stored record. Each update publishes before it writes.
 * Every coroutine holds a shared_from_this pointer, so the bloc stays alive across its awaits.
 */
#include "talvo_db/app_settings/app_settings_bloc.h"

#include "orvel_utils/async/fire_and_forget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace talvo {

std::shared_ptr<AppSettingsBloc> AppSettingsBloc::create(std::shared_ptr<orvel::KeyValueStore> store) {
    // The shared_ptr must own the bloc before initBloc runs, because shared_from_this needs an
    // owner.
    std::shared_ptr<AppSettingsBloc> bloc(new AppSettingsBloc(std::move(store)));
    orvel::fireAndForget(bloc->initBloc());
    return bloc;
}

AppSettingsBloc::AppSettingsBloc(std::shared_ptr<orvel::KeyValueStore> store) : store_(std::move(store)) {
    appSettings_.add(AppSettings::defaults());
}

QCoro::Task<> AppSettingsBloc::initBloc() {
    auto self = shared_from_this();
    // A failure leaves the defaults published and ends in the uncaught-error handler.
    appSettings_.add(co_await getStoredAppSettings());
}

QCoro::Task<AppSettings> AppSettingsBloc::getStoredAppSettings() {
    auto self = shared_from_this();
    // No stored text yields the defaults rather than an error.
    const std::optional<QString> text = co_await store_->getString(storeKey);
    if (!text) {
        co_return AppSettings::defaults();
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        throw AppSettingsFormatError("Invalid app settings: not JSON (" + error.errorString().toStdString() + ")");
    }
    // A top-level array is passed on, so fromData rejects it as not a JSON object.
    co_return AppSettings::fromData(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
}

QCoro::Task<> AppSettingsBloc::storeAppSettings(const AppSettings& settings) {
    auto self = shared_from_this();
    co_await store_->setString(storeKey, QString::fromUtf8(settings.toData().toCompactJson()));
}

QCoro::Task<> AppSettingsBloc::updateAppSettings(AppSettings settings) {
    auto self = shared_from_this();
    // Observers see the new record before the write finishes, and a failing write does not take it
    // back.
    appSettings_.add(settings);
    co_await storeAppSettings(settings);
}

QCoro::Task<> AppSettingsBloc::updateAppSettingsBuilder(std::function<AppSettings(const AppSettings&)> transform) {
    auto self = shared_from_this();
    // Does nothing while the value is nullopt; the constructor fills it with the defaults.
    if (const auto& current = appSettings_.value()) {
        co_await updateAppSettings(transform(*current));
    }
}

} // namespace talvo
