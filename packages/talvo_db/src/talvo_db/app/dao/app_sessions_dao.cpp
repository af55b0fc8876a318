/*
 * Inserts one app_sessions row. The companion's present columns become an INSERT ... RETURNING
 * statement, which runs through AppDatabase::write so that the table's watchers re-run after it
 * completes. The returned row is parsed back into an AppSession.
 */
#include "talvo_db/app/dao/app_sessions_dao.h"

#include "talvo_db/app/app_database.h"
#include "talvo_db/app/dao/dao_support.h"

namespace talvo {

std::shared_ptr<AppSessionsDao> AppSessionsDao::create(std::weak_ptr<AppDatabase> database) {
    return std::shared_ptr<AppSessionsDao>(new AppSessionsDao(std::move(database)));
}

QCoro::Task<AppSession> AppSessionsDao::insertAppSession(AppSessionsTableCompanion companion) {
    // Keeps this DAO alive across the co_await.
    auto self = shared_from_this();
    auto db = lockDatabase(database_);
    const ColumnValues columns = appSessionColumnValues(companion);
    const QString sql = insertReturningSql(AppDatabase::appSessionsTable, columns.names, appSessionColumns());
    std::function<AppSession(SqliteConnection&)> job = [sql, columns](SqliteConnection& c) {
        return appSessionFromRow(c.select(sql, columns.values).at(0));
    };
    auto task = db->write<AppSession>(AppDatabase::appSessionsTable, std::move(job));
    co_return co_await std::move(task);
}

} // namespace talvo
