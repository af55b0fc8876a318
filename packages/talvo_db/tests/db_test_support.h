/*
 * Shared helpers for the database tests. DatabaseTest gives each test a temporary directory with a
 * fixed database file name. rawSelect and rawExecute open a separate SqliteConnection to that file
 * on each call, so tests can inspect or alter rows behind the dao's back.
 */
#pragma once

#include "orvel_testing/event_loop.h"
#include "talvo_db/app/app_database.h"
#include "talvo_db/app/dao/app_sessions_dao.h"
#include "talvo_db/app/dao/recordings_dao.h"
#include "talvo_db/app/tables/schema.h"
#include "talvo_db/utils/db_utils.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace talvo::testing {

// Reads a database file with a connection of its own, beside the one under test.
inline std::vector<SqlRow> rawSelect(const QString& path, const QString& sql) {
    SqliteConnection c(path);
    return c.select(sql);
}
inline void rawExecute(const QString& path, const QString& sql) {
    SqliteConnection c(path);
    c.execute(sql);
}

// Each call generates a fresh recording id, so repeated inserts never collide; the cloud id reuses
// the same value.
inline RecordingsTableCompanion sampleInsert(AppSessionId session, QString text = QStringLiteral("hello world")) {
    const RecordingId id = RecordingId::generate();
    return RecordingsTableCompanion::insert(CloudRecordingId(id.value()), session, QStringLiteral("whisper-large"),
                                            std::move(text), RecordingStatus::waiting, RecordingFileType::flac,
                                            std::chrono::milliseconds(2500), id);
}

class DatabaseTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("app_db_v1.sqlite")); }
    // Each call opens a new AppDatabase on the same file, so dropping one and opening again shows
    // only what was persisted.
    std::shared_ptr<AppDatabase> open() { return AppDatabase::create(DbUtils::openSqliteDatabaseAt(path())); }
    AppSession newSession(const std::shared_ptr<AppDatabase>& db) {
        // Awaited, so the session row exists before any recording refers to it.
        return orvel::testing::await(db->appSessionsDao()->insertAppSession({}));
    }

    QTemporaryDir dir;
};

} // namespace talvo::testing
