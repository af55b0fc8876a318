#pragma once

#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/data_subject/subscription.h"
#include "talvo_db/sqlite/database_connection.h"

#include <QString>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace talvo {

// A failed read goes to the listener's error handler, or is reported as uncaught when it has none; a
// cancelled listener hears nothing.
template <typename Listener> void handOverReadError(const Listener& listener, std::exception_ptr error) {
    if (!listener.active) {
        return;
    }
    if (listener.onError) {
        listener.onError(error);
    } else {
        orvel::reportUncaughtError(error);
    }
}

// The live watchers of each table. A completed write to a table re-runs the queries of its watchers;
// cancelled watchers are dropped and never receive anything again. Lives on the UI loop.
class TableWatchers {
public:
    struct Watcher {
        std::function<void()> refresh;
        bool active = true;
    };

    void add(const QString& table, const std::shared_ptr<Watcher>& watcher);
    void notifyWrite(const QString& table);

private:
    std::map<QString, std::vector<std::weak_ptr<Watcher>>> watchers_;
};

// A query that emits its result at once and again after every completed write to its table.
template <typename T>
class QueryStream {
public:
    using Query = std::function<T(SqliteConnection&)>;
    using OnData = std::function<void(const T&)>;
    // Without an error listener a failed run ends in the uncaught-error handler.
    using OnError = std::function<void(std::exception_ptr)>;

    QueryStream(std::shared_ptr<DatabaseConnection> connection, std::shared_ptr<TableWatchers> watchers,
                QString table, Query query)
        : connection_(std::move(connection)), watchers_(std::move(watchers)), table_(std::move(table)),
          query_(std::move(query)) {}

    [[nodiscard]] orvel::Subscription listen(OnData onData, OnError onError = {}) const {
        auto listener = std::make_shared<Listener>(std::move(onData), std::move(onError));
        auto watcher = std::make_shared<TableWatchers::Watcher>();
        std::weak_ptr<Listener> weakListener = listener;
        watcher->refresh = [connection = connection_, query = query_, weakListener] {
            if (auto l = weakListener.lock()) {
                orvel::fireAndForget(runQuery(connection, query, l));
            }
        };
        watchers_->add(table_, watcher);
        watcher->refresh();
        return orvel::Subscription([listener, watcher] {
            listener->active = false;
            watcher->active = false;
        });
    }

private:
    struct Listener {
        Listener(OnData d, OnError e) : onData(std::move(d)), onError(std::move(e)) {}
        OnData onData;
        OnError onError;
        bool active = true;
    };

    static QCoro::Task<> runQuery(std::shared_ptr<DatabaseConnection> connection, Query query,
                                  std::shared_ptr<Listener> listener) {
        std::exception_ptr error;
        try {
            auto task = connection->run<T>(query);
            T result = co_await std::move(task);
            if (listener->active) {
                listener->onData(result);
            }
            co_return;
        } catch (...) {
            error = std::current_exception();
        }
        handOverReadError(*listener, error);
    }

    std::shared_ptr<DatabaseConnection> connection_;
    std::shared_ptr<TableWatchers> watchers_;
    QString table_;
    Query query_;
};

} // namespace talvo
