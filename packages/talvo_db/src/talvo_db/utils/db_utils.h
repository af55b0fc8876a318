#pragma once

#include "talvo_db/sqlite/database_connection.h"

#include <QString>

#include <memory>

namespace talvo::DbUtils {

// A lazily opened connection to "<name>.sqlite" in the user's documents directory. Before the first
// database of the process is opened, SQLite's temporary directory is set to the platform temporary
// directory joined with "Talvo" (created first).
std::shared_ptr<DatabaseConnection> openSqliteDatabase(const QString& name);

// The same for an explicit file path.
std::shared_ptr<DatabaseConnection> openSqliteDatabaseAt(const QString& path);

QString databasePath(const QString& name);

} // namespace talvo::DbUtils
