#pragma once

#include "talvo_db/sqlite/database_connection.h"

#include <QString>

#include <memory>

namespace talvo::DbUtils {

// The user's documents directory: on Unix $XDG_DOCUMENTS_DIR when it is an absolute path, else the
// platform's (on Linux that also reads the user-dirs file, else ~/Documents; on Windows the known folder).
QString documentsDirectory();

// A lazily opened connection to "<name>.sqlite" in the user's documents directory, which is created
// (readable by the user alone) when it is missing; a directory that cannot be made fails with
// "Could not create the documents folder: <path>". Before the first database of the process is
// opened, SQLite's temporary directory is set to the platform temporary directory joined with "Talvo"
// (created first).
std::shared_ptr<DatabaseConnection> openSqliteDatabase(const QString& name);

// The same for an explicit file path.
std::shared_ptr<DatabaseConnection> openSqliteDatabaseAt(const QString& path);

QString databasePath(const QString& name);

} // namespace talvo::DbUtils
