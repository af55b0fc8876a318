#pragma once

#include "orvel_utils/store/key_value_store/key_value_store.h"

#include <QSettings>

#include <memory>

namespace orvel {

// The platform's preferences (QSettings in native format: the registry on Windows, an INI file under
// the configuration directory on Linux). Without a prefix keys are used as they are.
class PreferencesKeyValueStore : public KeyValueStore {
public:
    explicit PreferencesKeyValueStore(std::optional<QString> prefix = std::nullopt);

    QCoro::Task<std::optional<QString>> getString(QString key) override;
    QCoro::Task<> setString(QString key, QString value) override;
    QCoro::Task<> removeValue(QString key) override;

    QString buildKey(const QString& key) const;

private:
    void syncOrThrow();

    std::unique_ptr<QSettings> settings_;
    std::optional<QString> prefix_;
};

} // namespace orvel
