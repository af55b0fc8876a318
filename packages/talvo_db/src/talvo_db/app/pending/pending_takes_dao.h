#pragma once

#include "talvo_db/app/pending/pending_take.h"
#include "talvo_db/app/query_stream.h"

#include <QList>

#include <memory>

namespace talvo {

class AppDatabase;

// The companion table of takes still waiting for a transcript. It lives beside the recordings table and
// leaves that table and the schema version alone, so an older build still opens the history.
class PendingTakesDao : public std::enable_shared_from_this<PendingTakesDao> {
public:
    static inline const QString table = QStringLiteral("pending_takes");
    // Created on every open (IF NOT EXISTS): a file made by an older build gains it on first use.
    static QString createStatement();

    static std::shared_ptr<PendingTakesDao> create(std::weak_ptr<AppDatabase> database);

    // Inserts, or replaces the entry of the same id (a take that failed again gets the new reason).
    QCoro::Task<> putPendingTake(PendingTake take);
    QCoro::Task<> deletePendingTake(RecordingId id);
    // The account's takes, oldest first, again after every change of the table.
    QueryStream<QList<PendingTake>> streamPendingTakes(PendingTakeAccount account);
    QCoro::Task<QList<PendingTake>> allPendingTakes();
    // Gives the takes of `account.server` whose user was not known to that user.
    QCoro::Task<> claimUnknownUser(PendingTakeAccount account);

private:
    explicit PendingTakesDao(std::weak_ptr<AppDatabase> database) : database_(std::move(database)) {}
    std::shared_ptr<AppDatabase> database() const;
    QCoro::Task<> write(QString sql, std::vector<SqlValue> params);

    std::weak_ptr<AppDatabase> database_;
};

} // namespace talvo
