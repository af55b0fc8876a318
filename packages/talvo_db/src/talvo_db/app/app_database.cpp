#include "talvo_db/app/app_database.h"

#include "talvo_db/app/dao/app_sessions_dao.h"
#include "talvo_db/app/dao/recordings_dao.h"
#include "talvo_db/app/pending/pending_takes_dao.h"
#include "talvo_db/app/tables/schema.h"

namespace talvo {

std::shared_ptr<AppDatabase> AppDatabase::create(std::shared_ptr<DatabaseConnection> connection) {
    return std::shared_ptr<AppDatabase>(new AppDatabase(std::move(connection)));
}

AppDatabase::AppDatabase(std::shared_ptr<DatabaseConnection> connection) : connection_(std::move(connection)) {
    connection_->setOpenHook(&AppDatabase::migrate);
}

std::shared_ptr<RecordingsDao> AppDatabase::recordingsDao() {
    if (!recordingsDao_) {
        recordingsDao_ = RecordingsDao::create(weak_from_this());
    }
    return recordingsDao_;
}

std::shared_ptr<PendingTakesDao> AppDatabase::pendingTakesDao() {
    if (!pendingTakesDao_) {
        pendingTakesDao_ = PendingTakesDao::create(weak_from_this());
    }
    return pendingTakesDao_;
}

std::shared_ptr<AppSessionsDao> AppDatabase::appSessionsDao() {
    if (!appSessionsDao_) {
        appSessionsDao_ = AppSessionsDao::create(weak_from_this());
    }
    return appSessionsDao_;
}

void AppDatabase::migrate(SqliteConnection& db) {
    const auto rows = db.select(QStringLiteral("PRAGMA user_version"));
    const std::int64_t version = rows.empty() ? 0 : sqlInt(rows.front().front()).value_or(0);
    if (version == 0) {
        db.transaction([&db] {
            for (const QString& statement : schemaStatements()) {
                db.execute(statement);
            }
            db.execute(QStringLiteral("PRAGMA user_version = ") + QString::number(schemaVersion));
        });
    } else if (version != schemaVersion) {
        // Version 1 is the only schema there is: a file of any other version is left untouched.
        throw MissingMigrationError("Missing schema upgrade strategy: the database file has schema version " +
                                    std::to_string(version) + ", this application knows version " +
                                    std::to_string(schemaVersion));
    }
    // The pending takes sit in a table of their own that the version does not count: an older build
    // checks only the version and never looks at it.
    db.execute(PendingTakesDao::createStatement());
    // The history opens at its newest takes and loads older ones in pages: in the order of this index
    // rather than by sorting every row each time. Not counted by the version either.
    db.execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS \"recordings_created_at_idx\" ON \"recordings\" (\"created_at\")"));
    db.execute(QStringLiteral("PRAGMA foreign_keys = ON;"));
}

} // namespace talvo
