#pragma once

#include "orvel_utils/data_subject/subscription.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace orvel {

// Holder of one current value. `add` makes a value current at once and delivers it to every listener
// in a later turn of the event loop, in the order values were added. A new listener first receives the
// value that was current when it subscribed.
template <typename T>
class DataSubject {
public:
    using Listener = std::function<void(const T&)>;

    explicit DataSubject(T initial) : state_(std::make_shared<State>(std::move(initial))) {}
    DataSubject(const DataSubject&) = delete;
    DataSubject& operator=(const DataSubject&) = delete;
    ~DataSubject() { state_->closed = true; }

    const T& value() const { return state_->value; }

    void add(T value) {
        if (state_->closed) {
            throw std::logic_error("Cannot add new events after calling close");
        }
        state_->value = std::move(value);
        for (const auto& entry : state_->listeners) {
            schedule(entry, state_->value);
        }
    }

    [[nodiscard]] Subscription listen(Listener onData) {
        auto entry = std::make_shared<Entry>(Entry{std::move(onData), true});
        if (!state_->closed) {
            state_->listeners.push_back(entry);
            schedule(entry, state_->value);
        }
        std::weak_ptr<State> weakState = state_;
        return Subscription([weakState, entry] {
            entry->active = false;
            if (auto state = weakState.lock()) {
                std::erase(state->listeners, entry);
            }
        });
    }

    void close() {
        state_->closed = true;
        for (const auto& entry : state_->listeners) {
            entry->active = false;
        }
        state_->listeners.clear();
    }

    bool isClosed() const { return state_->closed; }

private:
    struct Entry {
        Listener onData;
        bool active;
    };
    struct State {
        explicit State(T initial) : value(std::move(initial)) {}
        T value;
        bool closed = false;
        std::vector<std::shared_ptr<Entry>> listeners;
    };

    static void schedule(const std::shared_ptr<Entry>& entry, const T& value) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [entry, value] {
                if (entry->active) {
                    entry->onData(value);
                }
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<State> state_;
};

} // namespace orvel
