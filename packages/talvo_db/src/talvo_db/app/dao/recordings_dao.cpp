/*
 * Reads and writes the recordings table, running each statement as a job on the database's
 * connection. Inserts, updates and deletes go through write jobs that also record the affected
 * take in the shared journal, in the same job as the statement. A RecordingFeed built on that
 * journal therefore sees the row states just before and after each write. Reads either run once on
 * the connection or are wrapped in streams over the recordings table. Methods that await keep the
 * DAO alive through shared_from_this and lock the weak database link before suspending.
 */
#include "talvo_db/app/dao/recordings_dao.h"

#include "talvo_db/app/app_database.h"
#include "talvo_db/app/dao/dao_support.h"

#include <QDateTime>

namespace talvo {
namespace {

const QString& table() { return AppDatabase::recordingsTable; }

QList<Recording> selectRecordings(SqliteConnection& c, const std::optional<AppSessionId>& sessionId) {
    const QString base = QStringLiteral("SELECT ") + recordingColumns() + QStringLiteral(" FROM \"recordings\"");
    // rowid breaks ties between takes stored in the same created_at second, keeping their
    // insertion order.
    const auto rows =
        sessionId
            ? c.select(base +
                           QStringLiteral(" WHERE \"session_id\" = ? ORDER BY \"created_at\" ASC, rowid ASC"),
                       {sessionId->id()})
            : c.select(base + QStringLiteral(" ORDER BY \"created_at\" ASC, rowid ASC"));
    QList<Recording> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto& row : rows) {
        out.push_back(recordingFromRow(row));
    }
    return out;
}

std::optional<Recording> selectRecording(SqliteConnection& c, const RecordingId& id) {
    std::optional<KeyedRecording> keyed = selectKeyedRecording(c, id);
    // Drops the key; a missing row gives nothing rather than an error.
    return keyed ? std::optional<Recording>(std::move(keyed->recording)) : std::nullopt;
}

const RecordingId& requireId(const RecordingsTableCompanion& companion) {
    // Update and delete address one row by id, so a companion without one throws before any job is
    // queued.
    if (!companion.id) {
        throw InvalidDataError("Invalid data: the recording's id must be present");
    }
    return *companion.id;
}

// The take as stored, or nothing when it cannot be read (a value this version does not know): the write
// must not fail for that, its lists then start over.
std::optional<KeyedRecording> readForJournal(SqliteConnection& c, const RecordingId& id, bool& readable) {
    try {
        return selectKeyedRecording(c, id);
    } catch (const std::exception&) {
        readable = false;
        return std::nullopt;
    }
}

// One statement that changes the take `id` (or every take, without one), told to the journal in the same
// job: the take before and after the statement.
QCoro::Task<> writeStatement(std::shared_ptr<AppDatabase> db, std::shared_ptr<RecordingJournal> journal,
                             std::optional<RecordingId> id, QString sql, std::vector<SqlValue> params) {
    std::function<bool(SqliteConnection&)> job = [journal, id, sql, params](SqliteConnection& c) {
        // Without an id the statement may touch many rows, so lists are only told to start over.
        if (!id) {
            c.select(sql, params);
            journal->addStartOver();
            return true;
        }
        // Shared by both reads: if either one fails, the whole entry becomes a start-over.
        bool readable = true;
        std::optional<KeyedRecording> before = readForJournal(c, *id, readable);
        c.select(sql, params);
        std::optional<KeyedRecording> after = readForJournal(c, *id, readable);
        if (!readable) {
            journal->addStartOver();
        } else if (before || after) {
            journal->add({std::move(before), std::move(after)});
        }
        return true;
    };
    auto task = db->write<bool>(table(), std::move(job));
    co_await std::move(task);
}

} // namespace

std::shared_ptr<RecordingsDao> RecordingsDao::create(std::weak_ptr<AppDatabase> database) {
    return std::shared_ptr<RecordingsDao>(new RecordingsDao(std::move(database)));
}

std::shared_ptr<AppDatabase> RecordingsDao::database() const { return lockDatabase(database_); }

QCoro::Task<Recording> RecordingsDao::insertRecording(RecordingsTableCompanion companion) {
    // Clearing createdAt lets the column default stamp the insert time.
    companion.createdAt.reset();
    return insertRecordingCreatedAt(std::move(companion));
}

QCoro::Task<Recording> RecordingsDao::insertRecordingCreatedAt(RecordingsTableCompanion companion) {
    // Keeps the DAO alive while the coroutine is suspended.
    auto self = shared_from_this();
    auto db = database();
    // Runs before any id is generated or job queued, so a missing model or generatedText throws at
    // once.
    validateRecordingInsert(companion);
    if (!companion.id) {
        companion.id = RecordingId::generate();
    }
    // updated_at is always left to the column default on insert.
    companion.updatedAt.reset();
    const ColumnValues columns = recordingColumnValues(companion);
    // RETURNING the keyed columns brings back the row as stored, with defaults and rowid filled
    // in.
    const QString sql = insertReturningSql(table(), columns.names, keyedRecordingColumns());
    std::function<Recording(SqliteConnection&)> job = [sql, columns,
                                                       journal = journal_](SqliteConnection& c) {
        // The insert returns one row; its journal entry has no before, which marks a take that
        // appeared.
        KeyedRecording inserted = keyedRecordingFromRow(c.select(sql, columns.values).at(0));
        journal->add({std::nullopt, inserted});
        return inserted.recording;
    };
    auto task = db->write<Recording>(table(), std::move(job));
    co_return co_await std::move(task);
}

QueryStream<QList<Recording>> RecordingsDao::streamRecordings(std::optional<AppSessionId> sessionId) {
    auto db = database();
    return QueryStream<QList<Recording>>(db->connection(), db->watchers(), table(),
                                         [sessionId](SqliteConnection& c) { return selectRecordings(c, sessionId); });
}

RecordingFeed RecordingsDao::streamRecordingChanges(std::optional<AppSessionId> sessionId,
                                                    RecordingPaging paging) {
    auto db = database();
    // The feed reads the same journal that this DAO's writes fill.
    return RecordingFeed(db->connection(), db->watchers(), journal_, std::move(sessionId), paging);
}

QueryStream<std::optional<Recording>> RecordingsDao::streamRecording(RecordingId id) {
    auto db = database();
    return QueryStream<std::optional<Recording>>(db->connection(), db->watchers(), table(),
                                                 [id](SqliteConnection& c) { return selectRecording(c, id); });
}

QCoro::Task<std::optional<Recording>> RecordingsDao::getRecording(RecordingId id) {
    auto self = shared_from_this();
    auto db = database();
    std::function<std::optional<Recording>(SqliteConnection&)> job = [id](SqliteConnection& c) {
        return selectRecording(c, id);
    };
    auto task = db->connection()->run<std::optional<Recording>>(std::move(job));
    co_return co_await std::move(task);
}

QCoro::Task<QSet<QString>> RecordingsDao::recordingIds() {
    auto self = shared_from_this();
    auto db = database();
    std::function<QSet<QString>(SqliteConnection&)> job = [](SqliteConnection& c) {
        QSet<QString> ids;
        for (const auto& row : c.select(QStringLiteral("SELECT \"id\" FROM \"recordings\""))) {
            // Rows whose id is not text are skipped.
            if (auto id = sqlText(row.at(0))) {
                ids.insert(*id);
            }
        }
        return ids;
    };
    auto task = db->connection()->run<QSet<QString>>(std::move(job));
    co_return co_await std::move(task);
}

QCoro::Task<> RecordingsDao::updateRecording(RecordingsTableCompanion companion) {
    auto self = shared_from_this();
    auto db = database();
    const RecordingId id = requireId(companion);
    // id and createdAt are cleared so the SET clause never rewrites them; a companion with id,
    // model and status yields SET "model" = ?, "status" = ?, "updated_at" = ? WHERE "id" = ?.
    companion.id.reset();
    companion.createdAt.reset();
    companion.updatedAt = QDateTime::currentDateTime();
    const ColumnValues columns = recordingColumnValues(companion);
    QStringList assignments;
    for (const auto& name : columns.names) {
        assignments << QLatin1Char('"') + name + QStringLiteral("\" = ?");
    }
    const QString sql = QStringLiteral("UPDATE \"recordings\" SET ") + assignments.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE \"id\" = ?");
    std::vector<SqlValue> params = columns.values;
    // The id goes last to match the WHERE placeholder that follows the assignments.
    params.push_back(id.value());
    co_await writeStatement(db, journal_, id, sql, std::move(params));
}

QCoro::Task<> RecordingsDao::deleteRecording(RecordingsTableCompanion companion) {
    auto self = shared_from_this();
    auto db = database();
    const RecordingId id = requireId(companion);
    const QString sql = QStringLiteral("DELETE FROM \"recordings\" WHERE \"id\" = ?");
    std::vector<SqlValue> params{id.value()};
    co_await writeStatement(db, journal_, id, sql, std::move(params));
}

QCoro::Task<> RecordingsDao::deleteAllRecordings() {
    auto self = shared_from_this();
    auto db = database();
    const QString sql = QStringLiteral("DELETE FROM \"recordings\"");
    std::vector<SqlValue> noParams;
    // No id: the journal records a start-over instead of a per-take entry.
    co_await writeStatement(db, journal_, std::nullopt, sql, std::move(noParams));
}

} // namespace talvo
