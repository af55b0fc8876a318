/*
 * Wraps one raw SQLite handle for the database worker. The constructor first tightens or creates
 * the file with owner-only mode, then opens it read-write, enabling extended result codes and a
 * busy timeout. execute runs parameterless SQL text. select prepares a single statement, binds
 * SqlValue parameters by position, steps through it and turns each column back into a SqlValue.
 * Every failure becomes a SqliteError carrying SQLite's code and message, and fail builds it from
 * the handle's latest error. setSqliteTemporaryDirectory changes a process-wide SQLite global and
 * is independent of any handle.
 */
#include "talvo_db/sqlite/sqlite_connection.h"

#include <QFile>

#include <sqlite3.h>

#include <memory>

namespace talvo {
namespace {

// Lets unique_ptr finalize a prepared statement on every way out of select, including the throws
// from binding and stepping.
struct StatementDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The history holds transcripts, so its file is owner-only (0600); SQLite gives the journal it creates
// beside a database the database's own mode. A file from an older, laxer start is tightened too.
void prepareOwnerOnlyFile(const QString& path) {
    // Empty, ":memory:" and "file:" URI names are not plain paths SQLite would create as given, so
    // there is no file here to create or chmod.
    if (path.isEmpty() || path == QStringLiteral(":memory:") || path.startsWith(QStringLiteral("file:"))) {
        return;
    }
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    // An existing file is chmodded in place. A missing one is created empty with mode 0600, so
    // SQLite then opens a file that never had wider permissions. NewOnly refuses to touch a file
    // that appeared in the meantime.
    if (file.exists()) {
        file.setPermissions(ownerOnly);
    } else {
        // Failing here (no directory, no rights) is left to SQLite, which reports it with its own words.
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly);
    }
}

// Converts by the value's runtime storage class, not the declared column type, so one column may
// give different alternatives row by row. NULL and any other class become nullptr.
SqlValue readColumn(sqlite3_stmt* stmt, int index) {
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(stmt, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, index);
    case SQLITE_TEXT:
        // The pointer is fetched before the byte count, the order SQLite needs for the count to
        // match the UTF-8 text. Both are copied because they stay valid only until the next step.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, index)),
                                 sqlite3_column_bytes(stmt, index));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, index)),
                          sqlite3_column_bytes(stmt, index));
    default:
        return nullptr;
    }
}

} // namespace

// what() reads, for example, "SqliteException(26): file is not a database", the exact form the
// tests compare.
SqliteError::SqliteError(int code, const QString& message)
    : std::runtime_error(("SqliteException(" + std::to_string(code) + "): " + message.toStdString())),
      code_(code) {}

// Gives the integer only when the value holds that alternative. A double or a numeric-looking text
// yields nullopt, with no conversion.
std::optional<std::int64_t> sqlInt(const SqlValue& value) {
    if (const auto* v = std::get_if<std::int64_t>(&value)) {
        return *v;
    }
    return std::nullopt;
}

std::optional<QString> sqlText(const SqlValue& value) {
    if (const auto* v = std::get_if<QString>(&value)) {
        return *v;
    }
    return std::nullopt;
}

SqliteConnection::SqliteConnection(const QString& path) {
    prepareOwnerOnlyFile(path);
    // NOMUTEX drops SQLite's per-connection locking, which relies on the handle being used from
    // the worker thread alone.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open may still hand back a handle that carries a detailed message; without one,
        // only the code's generic text exists. The handle is closed either way, and the path is
        // appended so callers see which file failed.
        const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError(rc, message + QStringLiteral(" (") + path + QLatin1Char(')'));
    }
    // With extended codes on, SqliteError::code() may hold an extended code whose low byte is the
    // primary one, which is why a test masks it with 0xff.
    sqlite3_extended_result_codes(db_, 1);
    // A writer that finds the file locked by another process waits a little instead of failing at once.
    sqlite3_busy_timeout(db_, 2000);
}

// sqlite3_close_v2 accepts a null handle and postpones the real close while statements are still
// unfinalized.
SqliteConnection::~SqliteConnection() { sqlite3_close_v2(db_); }

// Reads the handle's most recent error, so it must follow the failing call directly, before
// another call replaces that message.
void SqliteConnection::fail(int code) const {
    throw SqliteError(code, QString::fromUtf8(sqlite3_errmsg(db_)));
}

void SqliteConnection::execute(const QString& sql) {
    char* error = nullptr;
    // sqlite3_exec runs the ";"-separated statements in turn and stops at the first error.
    // Statements before it stay done unless an enclosing transaction is rolled back.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        // The message is allocated by SQLite and freed after it is copied. Freeing a null pointer
        // does nothing.
        sqlite3_free(error);
        throw SqliteError(rc, message);
    }
}

std::vector<SqlRow> SqliteConnection::select(const QString& sql, const std::vector<SqlValue>& params) {
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = sql.toUtf8();
    // sqlite3_prepare_v2 compiles only the first statement of the text. Anything after it is
    // ignored, since the tail pointer is not requested.
    if (const int rc = sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &raw, nullptr);
        rc != SQLITE_OK) {
        fail(rc);
    }
    // Owned from here on, so a throw from fail during binding or stepping still finalizes the
    // statement.
    StatementPtr stmt(raw);
    for (size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1: params[0] binds to the first "?".
        const int index = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::nullptr_t>) {
                    rc = sqlite3_bind_null(raw, index);
                } else if constexpr (std::is_same_v<V, std::int64_t>) {
                    rc = sqlite3_bind_int64(raw, index, v);
                } else if constexpr (std::is_same_v<V, double>) {
                    rc = sqlite3_bind_double(raw, index, v);
                } else if constexpr (std::is_same_v<V, QString>) {
                    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because utf8
                    // is destroyed at the end of this branch.
                    const QByteArray utf8 = v.toUtf8();
                    rc = sqlite3_bind_text(raw, index, utf8.constData(), static_cast<int>(utf8.size()),
                                           SQLITE_TRANSIENT);
                } else {
                    // The only remaining alternative is QByteArray.
                    rc = sqlite3_bind_blob(raw, index, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
                }
            },
            params[i]);
        if (rc != SQLITE_OK) {
            fail(rc);
        }
    }
    std::vector<SqlRow> rows;
    const int columns = sqlite3_column_count(raw);
    // Steps until DONE. Any other code than ROW, for example SQLITE_FULL or a lock outlasting the
    // busy timeout, throws, and the rows gathered so far are discarded.
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE) {
            break;
        }
        if (rc != SQLITE_ROW) {
            fail(rc);
        }
        SqlRow row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            row.push_back(readColumn(raw, c));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Counts the rows changed by the most recent INSERT, UPDATE or DELETE on this handle.
std::int64_t SqliteConnection::changes() const { return sqlite3_changes64(db_); }

void SqliteConnection::rollbackQuietly() noexcept {
    // Autocommit is off only while a transaction is open. If the failing statement already ended
    // it, nothing is run. A failing ROLLBACK is ignored, so the caller rethrows the original
    // exception.
    if (!sqlite3_get_autocommit(db_)) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void setSqliteTemporaryDirectory(const QString& path) {
    // SQLite documents this global as the way for an application to choose the temporary directory; it
    // must be set once, before any connection exists, and be allocated with sqlite3_mprintf.
    sqlite3_free(sqlite3_temp_directory);
    // The previous value is freed first, so calling again does not leak. sqlite3_mprintf makes a
    // SQLite-owned copy of the UTF-8 path.
    sqlite3_temp_directory = sqlite3_mprintf("%s", path.toUtf8().constData());
}

} // namespace talvo
