#pragma once

#include "orvel_utils/store/key_value_store/key_value_store.h"

#include <QHash>

namespace orvel::testing {

// Keeps values in memory, for tests about something other than the store (the stores have their own
// tests against the real backings).
class MemoryKeyValueStore : public KeyValueStore {
public:
    QCoro::Task<std::optional<QString>> getString(QString key) override {
        co_return values.contains(key) ? std::optional(values.value(key)) : std::nullopt;
    }
    QCoro::Task<> setString(QString key, QString value) override {
        values.insert(key, value);
        co_return;
    }
    QCoro::Task<> removeValue(QString key) override {
        values.remove(key);
        co_return;
    }
    QHash<QString, QString> values;
};

} // namespace orvel::testing
