#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace orvel {

// Asynchronous string values addressed by a string key.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // Nothing when the key is absent; failures of the backing store fail the task.
    virtual QCoro::Task<std::optional<QString>> getString(QString key) = 0;
    virtual QCoro::Task<> setString(QString key, QString value) = 0;
    virtual QCoro::Task<> removeValue(QString key) = 0;
};

// A failure of a backing store, with the store's own description.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace orvel
