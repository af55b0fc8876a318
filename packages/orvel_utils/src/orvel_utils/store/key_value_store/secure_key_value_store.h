#pragma once

#include "orvel_utils/store/key_value_store/key_value_store.h"

namespace orvel {

// The operating system's credential store (Secret Service on Linux, Credential Manager on Windows).
// There is no plaintext fallback: without a credential store every operation fails.
class SecureKeyValueStore : public KeyValueStore {
public:
    explicit SecureKeyValueStore(QString prefix, QString service = QStringLiteral("Talvo"));

    QCoro::Task<std::optional<QString>> getString(QString key) override;
    QCoro::Task<> setString(QString key, QString value) override;
    QCoro::Task<> removeValue(QString key) override;

    QString buildKey(const QString& key) const { return prefix_ + QLatin1Char('.') + key; }

private:
    QString prefix_;
    QString service_;
};

} // namespace orvel
