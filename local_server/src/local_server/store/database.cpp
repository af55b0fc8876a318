/*
 * Opens or creates the server's SQLite file. It switches on WAL journaling and foreign-key
 * enforcement, waits up to 5 seconds on a locked database, creates the four tables when they are
 * absent, and adds columns that older files lack. Static helpers give the stores a millisecond
 * clock that a test can shift, ISO-8601 UTC strings and random UUID ids.
 */
#include "local_server/store/database.h"

#include <SQLiteCpp/Statement.h>

#include <QDateTime>
#include <QFile>
#include <QUuid>

namespace local_server {

Database::Database(const QString& path)
    : db_(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
    db_.exec("PRAGMA journal_mode = WAL");
    db_.exec("PRAGMA foreign_keys = ON");
    // The value is in milliseconds: a locked database is retried for up to 5 seconds before the
    // statement fails.
    db_.exec("PRAGMA busy_timeout = 5000");
    db_.exec(R"(
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  email_verified INTEGER NOT NULL DEFAULT 0,
  use_recordings_for_training INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  token_hash TEXT NOT NULL UNIQUE,
  expires_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  revoked INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS feedback (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  category TEXT NOT NULL,
  rating INTEGER NOT NULL,
  feedback TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS training_samples (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  model TEXT NOT NULL,
  generated_text TEXT NOT NULL,
  user_edited_text TEXT,
  transcript_requested_at TEXT NOT NULL,
  audio_file TEXT NOT NULL,
  media_type TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  audio_bytes INTEGER NOT NULL DEFAULT 0
);
)");
    // CREATE TABLE IF NOT EXISTS leaves an existing table unchanged, so columns that came later
    // must be added here.
    addColumnIfMissing("training_samples", "audio_bytes", "INTEGER NOT NULL DEFAULT 0");
    addColumnIfMissing("sessions", "revoked", "INTEGER NOT NULL DEFAULT 0");
}

// Databases from before a column existed get it on start.
void Database::addColumnIfMissing(const char* table, const char* column, const char* definition) {
    SQLite::Statement columns(db_, std::string("PRAGMA table_info(") + table + ")");
    while (columns.executeStep()) {
        if (columns.getColumn(1).getString() == column)
            return;
    }
    db_.exec(std::string("ALTER TABLE ") + table + " ADD COLUMN " + column + " " + definition);
}

namespace {
// Process-wide, and read by nowMs() on every call.
QString clockOffsetFile;
} // namespace

void Database::setClockOffsetFile(const QString& path) {
    clockOffsetFile = path;
}

// The file holds whole seconds; "3600" moves the clock one hour ahead and negative values move it
// back. A file that is missing, unreadable or not a number gives an offset of 0.
qint64 Database::nowMs() {
    qint64 offsetSeconds = 0;
    if (!clockOffsetFile.isEmpty()) {
        QFile file(clockOffsetFile);
        if (file.open(QIODevice::ReadOnly))
            offsetSeconds = file.readAll().trimmed().toLongLong();
    }
    return QDateTime::currentMSecsSinceEpoch() + offsetSeconds * 1000;
}

QString Database::isoTime(qint64 msSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC).toString(Qt::ISODateWithMs);
}

// Gives the 36-character hyphenated form, without braces.
QString Database::newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

} // namespace local_server
