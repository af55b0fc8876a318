#pragma once

#include <SQLiteCpp/Database.h>

#include <QString>

namespace local_server {

// The server's SQLite file in the data directory, with its schema. Used on the HTTP thread only.
class Database {
public:
    explicit Database(const QString& path);

    SQLite::Database& sql() { return db_; }

    static qint64 nowMs();
    static QString isoTime(qint64 msSinceEpoch);
    static QString newId();

private:
    SQLite::Database db_;
};

} // namespace local_server
