#include "orvel_utils/store/key_value_store/preferences_key_value_store.h"

#include "orvel_utils/async/yield.h"

namespace orvel {

PreferencesKeyValueStore::PreferencesKeyValueStore(std::optional<QString> prefix)
    : settings_(std::make_unique<QSettings>()), prefix_(std::move(prefix)) {}

QString PreferencesKeyValueStore::buildKey(const QString& key) const {
    return prefix_ ? *prefix_ + QLatin1Char('.') + key : key;
}

// QSettings answers at once; every operation still completes in a later turn of the event loop, like
// any other store, so that callers never depend on a synchronous answer.
QCoro::Task<std::optional<QString>> PreferencesKeyValueStore::getString(QString key) {
    co_await yieldToEventLoop();
    const QVariant value = settings_->value(buildKey(key));
    if (!value.isValid()) {
        co_return std::nullopt;
    }
    co_return value.toString();
}

QCoro::Task<> PreferencesKeyValueStore::setString(QString key, QString value) {
    co_await yieldToEventLoop();
    settings_->setValue(buildKey(key), value);
    syncOrThrow();
}

QCoro::Task<> PreferencesKeyValueStore::removeValue(QString key) {
    co_await yieldToEventLoop();
    settings_->remove(buildKey(key));
    syncOrThrow();
}

void PreferencesKeyValueStore::syncOrThrow() {
    settings_->sync();
    if (settings_->status() != QSettings::NoError) {
        throw StoreError("Could not write the preferences file " + settings_->fileName().toStdString());
    }
}

} // namespace orvel
