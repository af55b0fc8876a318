#pragma once

#include <SQLiteCpp/Database.h>

#include <QString>

namespace local_server {

// The server's SQLite file in the data directory, with its schema. Used on the HTTP thread only.
class Database {
public:
    explicit Database(const QString& path);

    SQLite::Database& sql() { return db_; }

    // The server's clock for sessions and records. A test may move it: the file, when set, holds
    // seconds to add to the wall clock and is read each time.
    static qint64 nowMs();
    static void setClockOffsetFile(const QString& path);
    static QString isoTime(qint64 msSinceEpoch);
    static QString newId();

private:
    void addColumnIfMissing(const char* table, const char* column, const char* definition);

    SQLite::Database db_;
};

} // namespace local_server
