// A recordings database of many takes for the benchmarks, and the SQLite C API reference that reads the
// same rows the history's query reads.
#pragma once

#include "talvo_db/app/app_database.h"
#include "talvo_db/app/dao/app_sessions_dao.h"
#include "talvo_db/app/dao/recordings_dao.h"
#include "talvo_db/app/tables/schema.h"
#include "talvo_db/utils/db_utils.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace talvo::bench {

// Awaits the task and emplaces its result into the caller's optional, which lets wait return
// record types that have no default constructor.
template <typename T> QCoro::Task<> into(QCoro::Task<T> task, std::optional<T>* out) {
    out->emplace(co_await std::move(task));
}

// QCoro::waitFor needs default-constructible results; the records have none.
template <typename T> T wait(QCoro::Task<T>&& task) {
    std::optional<T> out;
    // QCoro::waitFor runs the event loop until into has finished, so by the next line out holds
    // the task's result.
    QCoro::waitFor(into(std::move(task), &out));
    return std::move(*out);
}
inline void wait(QCoro::Task<>&& task) {
    QCoro::waitFor(std::move(task));
}

// done() is checked before each pass, so a condition that is already true returns at once.
// Otherwise each pass blocks until some event arrives, and the loop has no time limit.
inline void waitUntil(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Every varying field comes from i. For example, i = 5 gives "cloud-5", the sentence numbered 5
// and a duration of 2005 ms, so rows stay distinct and later i sort after earlier ones in
// duration.
inline RecordingsTableCompanion benchRow(AppSessionId session, int i) {
    return RecordingsTableCompanion::insert(
        CloudRecordingId(QStringLiteral("cloud-%1").arg(i)), session, QStringLiteral("whisper-large"),
        QStringLiteral("Dictated sentence number %1 for the history list.").arg(i), RecordingStatus::waiting,
        RecordingFileType::flac, std::chrono::milliseconds(2000 + i));
}

// A file with one session and `rows` recordings, filled in one transaction.
struct History {
    // Opens the file through AppDatabase, adds one session and then fills the rows in a single
    // transaction on the database's connection.
    explicit History(int rows) {
        path = dir.filePath(QStringLiteral("bench.sqlite"));
        auto db = AppDatabase::create(DbUtils::openSqliteDatabaseAt(path));
        session = wait(db->appSessionsDao()->insertAppSession({})).id;
        std::function<void(SqliteConnection&)> fill = [this, rows](SqliteConnection& c) {
            c.transaction([&] {
                for (int i = 0; i < rows; ++i) {
                    auto values = recordingColumnValues(benchRow(session, i));
                    // Puts the id name and a freshly generated id value in front together, so
                    // names and values stay in the same column order.
                    values.names.prepend(QStringLiteral("id"));
                    values.values.insert(values.values.begin(), RecordingId::generate().value());
                    // One placeholder per column. Three names give "?,?,?".
                    QStringList marks;
                    for (qsizetype k = 0; k < values.names.size(); ++k) {
                        marks << QStringLiteral("?");
                    }
                    // The insert is run through select, which binds values.values to the
                    // placeholders.
                    c.select(QStringLiteral("INSERT INTO recordings (") +
                                 values.names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                                 marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                             values.values);
                }
            });
        };
        // Blocks until the fill has run on the connection.
        wait(db->connection()->runVoid(std::move(fill)));
    }
    // Owns the temporary directory that holds the database file, and removes it when the History
    // is destroyed.
    QTemporaryDir dir;
    QString path;
    AppSessionId session{0};
};

// The history's query through the C API alone: every row stepped and every column read as SQLite stores
// it, nothing converted. Returns the number of rows.
class RawHistoryQuery {
public:
    explicit RawHistoryQuery(const QString& path) {
        // Opened read-only. Any failure to open or prepare throws with SQLite's message.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
        const QByteArray sql = (QStringLiteral("SELECT ") + recordingColumns() +
                                QStringLiteral(" FROM \"recordings\" ORDER BY \"created_at\" ASC"))
                                   .toUtf8();
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &statement_, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
    }
    ~RawHistoryQuery() {
        sqlite3_finalize(statement_);
        sqlite3_close(db_);
    }
    RawHistoryQuery(const RawHistoryQuery&) = delete;
    RawHistoryQuery& operator=(const RawHistoryQuery&) = delete;

    // Makes SQLite produce every cell. An integer adds its lowest bit to bytes; any other cell
    // adds its byte count plus one if its text pointer is non-null, so a text cell "abc" adds 4.
    long long run() {
        long long rows = 0;
        std::size_t bytes = 0;
        const int columns = sqlite3_column_count(statement_);
        while (sqlite3_step(statement_) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement_, c) == SQLITE_INTEGER) {
                    bytes += static_cast<std::size_t>(sqlite3_column_int64(statement_, c) & 1);
                } else {
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement_, c));
                    bytes += sqlite3_column_text(statement_, c) ? 1 : 0;
                }
            }
            ++rows;
        }
        // Resets the statement so the next run steps again from the first row.
        sqlite3_reset(statement_);
        lastBytes = bytes;
        return rows;
    }
    // The byte total from the last run.
    std::size_t lastBytes = 0;

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace talvo::bench
