#pragma once

#include "talvo_db/app/query_stream.h"
#include "talvo_db/sqlite/database_connection.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace talvo {

class RecordingsDao;
class AppSessionsDao;
class PendingTakesDao;

// The file holds a schema version this application has no upgrade steps for.
class MissingMigrationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The recordings history: the app_sessions and recordings tables on one connection. The schema is
// created, or checked, when the connection is first used.
class AppDatabase : public std::enable_shared_from_this<AppDatabase> {
public:
    static constexpr int schemaVersion = 1;
    static inline const QString appSessionsTable = QStringLiteral("app_sessions");
    static inline const QString recordingsTable = QStringLiteral("recordings");
    static inline const QString recordingsIdx = QStringLiteral("recordings_idx");
    static inline const QString appSessionsIdx = QStringLiteral("app_sessions_idx");

    static std::shared_ptr<AppDatabase> create(std::shared_ptr<DatabaseConnection> connection);

    // Created on first use, then reused.
    std::shared_ptr<RecordingsDao> recordingsDao();
    std::shared_ptr<AppSessionsDao> appSessionsDao();
    std::shared_ptr<PendingTakesDao> pendingTakesDao();

    const std::shared_ptr<DatabaseConnection>& connection() const { return connection_; }
    const std::shared_ptr<TableWatchers>& watchers() const { return watchers_; }

    // Runs a statement that changes `table`; the table's watchers re-run once it has completed.
    template <typename T>
    QCoro::Task<T> write(QString table, std::function<T(SqliteConnection&)> job);

    // Opening and migration: creates a new file's schema and records version 1, refuses any other
    // version, and turns on foreign keys on every open.
    static void migrate(SqliteConnection& db);

private:
    explicit AppDatabase(std::shared_ptr<DatabaseConnection> connection);

    std::shared_ptr<DatabaseConnection> connection_;
    std::shared_ptr<TableWatchers> watchers_ = std::make_shared<TableWatchers>();
    std::shared_ptr<RecordingsDao> recordingsDao_;
    std::shared_ptr<AppSessionsDao> appSessionsDao_;
    std::shared_ptr<PendingTakesDao> pendingTakesDao_;
};

template <typename T>
QCoro::Task<T> AppDatabase::write(QString table, std::function<T(SqliteConnection&)> job) {
    auto self = shared_from_this();
    auto task = connection_->run<T>(std::move(job));
    T result = co_await std::move(task);
    watchers_->notifyWrite(table);
    co_return result;
}

} // namespace talvo
