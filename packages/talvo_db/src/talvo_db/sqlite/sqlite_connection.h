#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace talvo {

// A failed SQLite call: the engine's message and its result code.
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const QString& message);
    int code() const { return code_; }

private:
    int code_;
};

// One SQL value as it crosses between the worker and the callers.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, QString, QByteArray>;
using SqlRow = std::vector<SqlValue>;

std::optional<std::int64_t> sqlInt(const SqlValue& value);
std::optional<QString> sqlText(const SqlValue& value);

class SqliteStatement;

// An open SQLite database handle. Used only on the database worker thread.
class SqliteConnection {
public:
    // Opens (and creates) the file read-write.
    explicit SqliteConnection(const QString& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs one or more statements without parameters.
    void execute(const QString& sql);
    // Runs one statement with parameters and returns every row it produced.
    std::vector<SqlRow> select(const QString& sql, const std::vector<SqlValue>& params = {});
    std::int64_t changes() const;

    // Runs `body` inside a transaction; rolls back when it throws.
    template <typename F>
    auto transaction(F&& body) {
        execute(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                execute(QStringLiteral("COMMIT"));
            } else {
                auto result = body();
                execute(QStringLiteral("COMMIT"));
                return result;
            }
        } catch (...) {
            rollbackQuietly();
            throw;
        }
    }

    [[noreturn]] void fail(int code) const;

private:
    void rollbackQuietly() noexcept;

    sqlite3* db_ = nullptr;
};

// Sets the directory SQLite puts its temporary files in. Must run before the first database is opened.
void setSqliteTemporaryDirectory(const QString& path);

} // namespace talvo
