/*
 * Stores takes that are still waiting for a transcript in the pending_takes table, one row per
 * take id. Every change goes through write(), which queues one statement as a write job tagged
 * with the table name. Reads either run once on the connection or come as a QueryStream on the
 * same table. Rows are decoded leniently: a missing or mistyped value falls back to a default
 * instead of failing the read.
 */
#include "talvo_db/app/pending/pending_takes_dao.h"

#include "talvo_db/app/app_database.h"
#include "talvo_db/app/dao/dao_support.h"
#include "talvo_db/app/tables/schema.h"

namespace talvo {
namespace {

// This order fixes the row indices takeFromRow reads and the order of putPendingTake's eight
// placeholders.
const QString kColumns = QStringLiteral("\"id\", \"server\", \"user_id\", \"created_at\", \"duration\", "
                                        "\"language\", \"enable_post_processing\", \"reason\"");

PendingTake takeFromRow(const SqlRow& row) {
    // Unlike recordingFromRow, nothing here throws: an unreadable id becomes an empty one.
    PendingTake take{RecordingId(sqlText(row.at(0)).value_or(QString()))};
    take.account = {sqlText(row.at(1)).value_or(QString()), sqlText(row.at(2)).value_or(QString())};
    // Stored as whole seconds; decodeDateTime gives the local time with a fixed offset.
    take.createdAt = decodeDateTime(sqlInt(row.at(3)).value_or(0));
    take.duration = std::chrono::milliseconds(sqlInt(row.at(4)).value_or(0));
    take.language = sqlText(row.at(5));
    // Anything but 0, including an unreadable value, counts as enabled.
    take.enablePostProcessing = sqlInt(row.at(6)).value_or(1) != 0;
    take.reason = sqlText(row.at(7)).value_or(QString());
    return take;
}

// `where` must be empty or start with a space, since it is pasted between the table name and ORDER
// BY.
QList<PendingTake> selectTakes(SqliteConnection& c, const QString& where,
                               const std::vector<SqlValue>& params) {
    QList<PendingTake> out;
    for (const auto& row :
         c.select(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM \"pending_takes\"") + where +
                      QStringLiteral(" ORDER BY \"created_at\" ASC, \"rowid\" ASC"),
                  params)) {
        out.push_back(takeFromRow(row));
    }
    return out;
}

} // namespace

// The id primary key is what lets INSERT OR REPLACE in putPendingTake overwrite an earlier entry.
QString PendingTakesDao::createStatement() {
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS \"pending_takes\" (\"id\" TEXT NOT NULL, \"server\" TEXT NOT NULL, "
        "\"user_id\" TEXT NOT NULL DEFAULT '', \"created_at\" INTEGER NOT NULL, \"duration\" INTEGER NOT "
        "NULL, "
        "\"language\" TEXT NULL, \"enable_post_processing\" INTEGER NOT NULL, \"reason\" TEXT NOT NULL, "
        "PRIMARY KEY (\"id\"))");
}

std::shared_ptr<PendingTakesDao> PendingTakesDao::create(std::weak_ptr<AppDatabase> database) {
    return std::shared_ptr<PendingTakesDao>(new PendingTakesDao(std::move(database)));
}

std::shared_ptr<AppDatabase> PendingTakesDao::database() const {
    return lockDatabase(database_);
}

QCoro::Task<> PendingTakesDao::write(QString sql, std::vector<SqlValue> params) {
    auto self = shared_from_this();
    auto db = database();
    std::function<bool(SqliteConnection&)> job = [sql, params](SqliteConnection& c) {
        c.select(sql, params);
        return true;
    };
    // The table name ties the write to pending_takes, the table streamPendingTakes watches.
    auto task = db->write<bool>(table, std::move(job));
    co_await std::move(task);
}

QCoro::Task<> PendingTakesDao::putPendingTake(PendingTake take) {
    // Values follow kColumns order; createdAt is stored as whole seconds rounded down, the flag as
    // 0 or 1, and an absent language as NULL.
    std::vector<SqlValue> params{take.id.value(),
                                 take.account.server,
                                 take.account.userId,
                                 encodeDateTime(take.createdAt),
                                 static_cast<std::int64_t>(take.duration.count()),
                                 take.language ? SqlValue(*take.language) : SqlValue(nullptr),
                                 std::int64_t{take.enablePostProcessing ? 1 : 0},
                                 take.reason};
    const QString sql = QStringLiteral("INSERT OR REPLACE INTO \"pending_takes\" (") + kColumns +
                        QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    co_await write(sql, std::move(params));
}

QCoro::Task<> PendingTakesDao::deletePendingTake(RecordingId id) {
    const QString sql = QStringLiteral("DELETE FROM \"pending_takes\" WHERE \"id\" = ?");
    std::vector<SqlValue> params{id.value()};
    co_await write(sql, std::move(params));
}

QCoro::Task<> PendingTakesDao::claimUnknownUser(PendingTakeAccount account) {
    // Only rows of that server with an empty user_id change; rows already owned by a user keep
    // their owner.
    const QString sql = QStringLiteral(
        "UPDATE \"pending_takes\" SET \"user_id\" = ? WHERE \"server\" = ? AND \"user_id\" = ''");
    // userId first, then server, matching the order of the placeholders.
    std::vector<SqlValue> params{account.userId, account.server};
    co_await write(sql, std::move(params));
}

QueryStream<QList<PendingTake>> PendingTakesDao::streamPendingTakes(PendingTakeAccount account) {
    auto db = database();
    return QueryStream<QList<PendingTake>>(
        db->connection(), db->watchers(), table, [account](SqliteConnection& c) {
            // Exact match on both fields: a take with an empty user id does not show for a known
            // user until claimUnknownUser has run.
            return selectTakes(c, QStringLiteral(" WHERE \"server\" = ? AND \"user_id\" = ?"),
                               {account.server, account.userId});
        });
}

QCoro::Task<QList<PendingTake>> PendingTakesDao::allPendingTakes() {
    auto self = shared_from_this();
    auto db = database();
    std::function<QList<PendingTake>(SqliteConnection&)> job = [](SqliteConnection& c) {
        // An empty filter returns every account's takes.
        return selectTakes(c, QString(), {});
    };
    auto task = db->connection()->run<QList<PendingTake>>(std::move(job));
    co_return co_await std::move(task);
}

} // namespace talvo
