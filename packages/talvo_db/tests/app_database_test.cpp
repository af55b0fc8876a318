/*
 * Exercises the application database end to end through the DatabaseTest fixture. The tests cover
 * schema creation and its version, reopening, foreign keys, refusal of bad files, unwritable and
 * full storage, unknown enum names, file modes, and where DbUtils places the database and SQLite's
 * temporary files. Many checks read or edit the file through rawSelect and rawExecute, which take
 * the file path rather than the tested connection. The DbUtils tests change environment variables
 * through ScopedEnvironment, which restores them when the test ends.
 */
#include "db_test_support.h"
#include "talvo_db/app/pending/pending_takes_dao.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;

namespace {

// Lists every schema object as "<type> <name>: <sql>" in creation order, without SQLite's internal
// objects. A comparison therefore also catches a reordered or extra index.
QStringList schemaEntries(const QString& path) {
    QStringList out;
    for (const auto& row : rawSelect(path, QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                                          "WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid"))) {
        out << *sqlText(row[0]) + QLatin1Char(' ') + *sqlText(row[1]) + QStringLiteral(": ") + *sqlText(row[2]);
    }
    return out;
}

std::int64_t pragma(const QString& path, const char* name) {
    return *sqlInt(rawSelect(path, QStringLiteral("PRAGMA ") + QLatin1String(name)).at(0).at(0));
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT needs a void function. A failed open then
// yields empty bytes.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Void, so ASSERT can stop the test when the file cannot be written.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// newSession forces the lazy open. The expected texts must match what SQLite stored, character for
// character. SQLite drops "IF NOT EXISTS" from the text it keeps, hence the replace on the DAO's
// statement.
TEST_F(DatabaseTest, NewFileGetsItsTablesIndexesAndVersionOne) {
    auto db = open();
    newSession(db);
    const QString now = QStringLiteral("DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))");
    EXPECT_EQ(
        schemaEntries(path()),
        (QStringList{
            QStringLiteral(
                "table app_sessions: CREATE TABLE \"app_sessions\" (\"id\" INTEGER NOT NULL PRIMARY "
                "KEY AUTOINCREMENT, \"created_at\" INTEGER NOT NULL ") +
                now + QStringLiteral(", \"updated_at\" INTEGER NOT NULL ") + now + QStringLiteral(")"),
            QStringLiteral(
                "table recordings: CREATE TABLE \"recordings\" (\"id\" TEXT NOT NULL, "
                "\"cloud_recording_id\" TEXT NOT NULL, \"session_id\" INTEGER NOT NULL REFERENCES "
                "app_sessions (id), \"model\" TEXT NOT NULL, \"generated_text\" TEXT NOT NULL, "
                "\"edited_text\" TEXT NULL, \"status\" TEXT NOT NULL, \"file_type\" TEXT NOT NULL, "
                "\"duration\" INTEGER NOT NULL, \"created_at\" INTEGER NOT NULL ") +
                now + QStringLiteral(", \"updated_at\" INTEGER NOT NULL ") + now +
                QStringLiteral(", PRIMARY KEY (\"id\"))"),
            QStringLiteral("index recordings_idx: CREATE INDEX recordings_idx ON recordings (id)"),
            QStringLiteral("index app_sessions_idx: CREATE INDEX app_sessions_idx ON app_sessions (id)"),
            QStringLiteral("table pending_takes: ") +
                PendingTakesDao::createStatement().replace(QStringLiteral("CREATE TABLE IF NOT EXISTS"),
                                                           QStringLiteral("CREATE TABLE")),
            QStringLiteral("index recordings_created_at_idx: CREATE INDEX \"recordings_created_at_idx\" ON "
                           "\"recordings\" (\"created_at\")"),
        }));
    // Version 1 is the only one this build accepts; the bad-file test expects -1 and 2 to be
    // refused.
    EXPECT_EQ(pragma(path(), "user_version"), 1);
    EXPECT_EQ(*sqlText(rawSelect(path(), QStringLiteral("PRAGMA journal_mode")).at(0).at(0)), QStringLiteral("wal"));
}

// Three separate opens of one file. Ids 1, 2 and 3 show the AUTOINCREMENT counter survives
// restarts, and the schema must not change after the first start.
TEST_F(DatabaseTest, ReopeningCreatesNothingAndSessionIdsCountOnAcrossStarts) {
    std::vector<std::int64_t> ids;
    QStringList schemaAfterFirst;
    for (int start = 0; start < 3; ++start) {
        auto db = open();
        // before and after bracket the insert in whole seconds. msec must be 0 because timestamps
        // come back as whole seconds.
        const auto before = QDateTime::currentSecsSinceEpoch();
        const AppSession session = newSession(db);
        const auto after = QDateTime::currentSecsSinceEpoch();
        ids.push_back(session.id.id());
        EXPECT_EQ(session.createdAt, session.updatedAt);
        EXPECT_GE(session.createdAt.toSecsSinceEpoch(), before);
        EXPECT_LE(session.createdAt.toSecsSinceEpoch(), after);
        EXPECT_EQ(session.createdAt.time().msec(), 0);
        // Local time: the wall-clock time of this machine's zone at that instant.
        const QDateTime local = QDateTime::fromSecsSinceEpoch(session.createdAt.toSecsSinceEpoch(), Qt::LocalTime);
        // Compared against a local-zone QDateTime for the same second. A value read back as UTC
        // would fail here on any machine whose zone is not UTC.
        EXPECT_EQ(session.createdAt.offsetFromUtc(), local.offsetFromUtc());
        EXPECT_EQ(session.createdAt.time(), local.time());
        if (start == 0) {
            schemaAfterFirst = schemaEntries(path());
        }
    }
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(schemaEntries(path()), schemaAfterFirst);
}

// The first open only creates the file. SQLite's foreign_keys setting is per connection and off by
// default, so the check on a second open shows it is turned on for an existing file too.
TEST_F(DatabaseTest, ForeignKeysAreEnforcedOnEveryOpen) {
    {
        auto db = open();
        newSession(db);
    }
    auto db = open();
    const AppSession session = newSession(db);
    await(db->recordingsDao()->insertRecording(sampleInsert(session.id)));
    try {
        // Session 99 does not exist. The code in the expected text is an extended code because the
        // connection enables them.
        await(db->recordingsDao()->insertRecording(sampleInsert(AppSessionId(99))));
        FAIL() << "an insert for a session that does not exist succeeded";
    } catch (const SqliteError& e) {
        EXPECT_STREQ(e.what(), "SqliteException(787): FOREIGN KEY constraint failed");
    }
    // Nothing committed was lost and the file takes the next insert.
    await(db->recordingsDao()->insertRecording(sampleInsert(session.id)));
    // Two rows: the two good inserts, and none from the rejected one.
    EXPECT_EQ(*sqlInt(rawSelect(path(), QStringLiteral("SELECT count(*) FROM recordings")).at(0).at(0)), 2);
}

// name labels the trace, prepare writes the bad file at the given path, and expectedError is the
// exact what() text.
struct BadFileCase {
    const char* name;
    std::function<void(const QString& path)> prepare;
    const char* expectedError;
};

TEST_F(DatabaseTest, BadFilesFailTheTaskAndAreLeftAsTheyWere) {
    const std::vector<BadFileCase> cases{
        {"lower version",
         [](const QString& p) { rawExecute(p, QStringLiteral("CREATE TABLE t (x); PRAGMA user_version = -1")); },
         "Missing schema upgrade strategy: the database file has schema version -1, this application knows version 1"},
        {"newer version",
         [](const QString& p) { rawExecute(p, QStringLiteral("CREATE TABLE t (x); PRAGMA user_version = 2")); },
         "Missing schema upgrade strategy: the database file has schema version 2, this application knows version 1"},
        {"not a database",
         [](const QString& p) { writeFile(p, QByteArray("this is not a database file at all, only text. ").repeated(200)); },
         "SqliteException(26): file is not a database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no file, and before is read while no tested connection exists yet.
        QFile::remove(path());
        c.prepare(path());
        const QByteArray before = fileBytes(path());
        auto db = open();
        // Two attempts: a failed open hook closes the handle, so the second statement retries the
        // open and must fail the same way.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                newSession(db);
                FAIL() << "opening succeeded";
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), c.expectedError);
            }
        }
        // Releasing the connection lets its worker finish before the bytes are compared. Identical
        // bytes show the refusal wrote nothing, not even the switch to WAL.
        db.reset();
        EXPECT_EQ(fileBytes(path()), before);
    }
}

TEST_F(DatabaseTest, UnwritableLocationFailsTheTask) {
    // /proc refuses new files even to root, unlike a directory without write permission.
    auto db = AppDatabase::create(DbUtils::openSqliteDatabaseAt(QStringLiteral("/proc/talvo-test/app_db_v1.sqlite")));
    try {
        newSession(db);
        FAIL() << "opening succeeded";
    } catch (const SqliteError& e) {
        // The low byte is the primary code. The path in what() comes from the constructor
        // appending it.
        EXPECT_EQ(e.code() & 0xff, SQLITE_CANTOPEN);
        EXPECT_THAT(e.what(), ::testing::HasSubstr("/proc/talvo-test/app_db_v1.sqlite"));
    }
}

TEST_F(DatabaseTest, FullDiskFailsTheWriteAndKeepsWhatWasCommitted) {
    auto db = open();
    const AppSession session = newSession(db);
    const Recording kept = await(db->recordingsDao()->insertRecording(sampleInsert(session.id)));
    // Stands in for a full disk: the file may not grow by another page.
    await(db->connection()->runVoid([](SqliteConnection& c) {
        const auto pages = *sqlInt(c.select(QStringLiteral("PRAGMA page_count")).at(0).at(0));
        c.select(QStringLiteral("PRAGMA max_page_count = ") + QString::number(pages));
    }));
    try {
        // A 20000-character text needs pages beyond the cap. The test expects exactly SQLITE_FULL
        // as the code.
        await(db->recordingsDao()->insertRecording(sampleInsert(session.id, QString(20000, QLatin1Char('x')))));
        FAIL() << "the insert succeeded on a full disk";
    } catch (const SqliteError& e) {
        EXPECT_EQ(e.code(), SQLITE_FULL);
        EXPECT_THAT(e.what(), ::testing::HasSubstr("database or disk is full"));
    }
    // The earlier row reads back unchanged, so the failed insert left committed data intact.
    EXPECT_EQ(await(db->recordingsDao()->getRecording(kept.id)), kept);
    // A large cap again, so the next insert shows the same connection still writes.
    await(db->connection()->runVoid(
        [](SqliteConnection& c) { c.select(QStringLiteral("PRAGMA max_page_count = 1073741823")); }));
    await(db->recordingsDao()->insertRecording(sampleInsert(session.id)));
}

TEST_F(DatabaseTest, UnknownEnumNamesFailTheReadOnly) {
    auto db = open();
    const AppSession session = newSession(db);
    const Recording good = await(db->recordingsDao()->insertRecording(sampleInsert(session.id)));
    const Recording bad = await(db->recordingsDao()->insertRecording(sampleInsert(session.id)));
    // The second case resets status from the first case's "archived" to "waiting", so only
    // file_type is unknown and its error is the one reported.
    const struct {
        const char* sql;
        const char* error;
    } cases[] = {
        {"UPDATE recordings SET status = 'archived' WHERE id = '%1'",
         "No enum value with name \"archived\" in RecordingStatus"},
        {"UPDATE recordings SET status = 'waiting', file_type = 'mp3' WHERE id = '%1'",
         "No enum value with name \"mp3\" in RecordingFileType"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // The bad names are written straight into the file, bypassing the DAO.
        rawExecute(path(), QString::fromLatin1(c.sql).arg(bad.id.value()));
        // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the
        // exception type.
        EXPECT_THROW(
            {
                try {
                    await(db->recordingsDao()->getRecording(bad.id));
                } catch (const UnknownEnumNameError& e) {
                    EXPECT_STREQ(e.what(), c.error);
                    throw;
                }
            },
            UnknownEnumNameError);
        EXPECT_EQ(await(db->recordingsDao()->getRecording(good.id)), good);
    }
    // The bad row can still be removed.
    RecordingsTableCompanion del;
    del.id = bad.id;
    await(db->recordingsDao()->deleteRecording(del));
    EXPECT_EQ(await(db->recordingsDao()->getRecording(bad.id)), std::nullopt);
}

TEST_F(DatabaseTest, DatabaseFilesAreOwnerOnlyAlsoWhenAnOlderFileWasNot) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows has no mode bits: the files inherit the user profile's own access list";
#endif
    const auto othersMayAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                 QFileDevice::WriteOther;
    const auto expectOwnerOnly = [&](const QString& file) {
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_EQ(QFile::permissions(file) & othersMayAccess, QFileDevice::Permissions()) << file.toStdString();
    };
    // Runs once on a fresh file and once on a file an earlier start left at 0644, which opening
    // must tighten.
    for (const bool laxerFileFirst : {false, true}) {
        SCOPED_TRACE(laxerFileFirst ? "existing 0644 file" : "new file");
        QFile::remove(path());
        if (laxerFileFirst) {
            auto db = open();
            newSession(db);
            db.reset();
            ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        auto db = open();
        const AppSession session = newSession(db);
        // The insert makes the write-ahead log and its shared-memory index exist, so all three
        // paths can be checked.
        await(db->recordingsDao()->insertRecording(sampleInsert(session.id)));
        // While open, the write-ahead log and its index sit beside the file with the file's mode.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            expectOwnerOnly(path() + QLatin1String(suffix));
        }
    }
    // SQLite's temporary folder must be owner-only too.
    expectOwnerOnly(QDir(QDir::tempPath()).filePath(QStringLiteral("Talvo")));
}

// The expected path comes from Qt's documents location, so this assumes XDG_DOCUMENTS_DIR is
// unset, since on Unix documentsDirectory prefers it.
TEST(DbUtils, DatabaseLivesInTheDocumentsDirectoryAndTemporaryFilesUnderTalvo) {
    const QString expected = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                 .filePath(QStringLiteral("app_db_v1.sqlite"));
    EXPECT_EQ(DbUtils::databasePath(QStringLiteral("app_db_v1")), expected);
    const auto connection = DbUtils::openSqliteDatabase(QStringLiteral("talvo_db_utils_test"));
    EXPECT_EQ(connection->path(), DbUtils::databasePath(QStringLiteral("talvo_db_utils_test")));
    EXPECT_TRUE(QDir(QDir(QDir::tempPath()).filePath(QStringLiteral("Talvo"))).exists());
    // Reads the SQLite global directly to see the value setSqliteTemporaryDirectory stored.
    EXPECT_EQ(QString::fromUtf8(sqlite3_temp_directory), QDir(QDir::tempPath()).filePath(QStringLiteral("Talvo")));
    // Lazily opened: nothing on disk until the first statement.
    EXPECT_FALSE(QFile::exists(connection->path()));
}

namespace {
// Sets (or, with a null value, removes) environment variables for one scope.
class ScopedEnvironment {
public:
    // Only the first set of a name records its original value, so several sets in one scope still
    // restore what was there before the scope began.
    void set(const char* name, const QString& value) {
        if (!saved_.contains(name)) {
            saved_.insert(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                                : std::nullopt);
        }
        // A null QString means unset. An empty but non-null one would set an empty value.
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value.toUtf8());
        }
    }
    // Puts back every recorded value, unsetting the names that were absent before.
    ~ScopedEnvironment() {
        for (auto it = saved_.cbegin(); it != saved_.cend(); ++it) {
            if (it.value()) {
                qputenv(it.key().constData(), *it.value());
            } else {
                qunsetenv(it.key().constData());
            }
        }
    }

private:
    QMap<QByteArray, std::optional<QByteArray>> saved_;
};
} // namespace

#ifdef Q_OS_WIN
// A Unix variable passed down to a Windows program names no Windows folder.
TEST(DbUtils, OnWindowsTheDocumentsFolderIsTheKnownFolderWhateverXdgSays) {
    const QString known = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_FALSE(known.isEmpty());
    ScopedEnvironment environment;
    // Unset, a Unix path and a Windows path: each must be ignored.
    for (const char* xdg : {"", "/home/someone/Documents", "C:/elsewhere/Dokumente"}) {
        SCOPED_TRACE(xdg);
        // An empty literal becomes a null QString, which removes the variable.
        environment.set("XDG_DOCUMENTS_DIR", *xdg ? QString::fromLatin1(xdg) : QString());
        EXPECT_EQ(DbUtils::documentsDirectory(), known);
        EXPECT_EQ(DbUtils::databasePath(QStringLiteral("app_db_v1")),
                  QDir(known).filePath(QStringLiteral("app_db_v1.sqlite")));
    }
}
#endif

// A home without ~/Documents (servers, minimal desktops) must still get a history.
TEST(DbUtils, AMissingDocumentsFolderIsMadeForTheUserAloneWhereXdgSaysItIs) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "HOME and XDG_DOCUMENTS_DIR place the documents folder on Unix only";
#endif
    // Everything lives under a QTemporaryDir, which is removed when the test ends.
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    ScopedEnvironment environment;
    environment.set("HOME", home);
    // Without a user-dirs file, Qt's documents location falls back to HOME/Documents.
    environment.set("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config"))); // no user-dirs file
    const struct {
        const char* name;
        QString xdgDocumentsDir;
        QString expectedFolder;
    } cases[] = {
        {"no XDG_DOCUMENTS_DIR", QString(), home + QStringLiteral("/Documents")},
        {"absolute XDG_DOCUMENTS_DIR", root.filePath(QStringLiteral("data/Dokumente")),
         root.filePath(QStringLiteral("data/Dokumente"))},
        {"relative XDG_DOCUMENTS_DIR is no address", QStringLiteral("Dokumente"),
         home + QStringLiteral("/Documents")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first, so the case sees the folder being created rather than found.
        QDir(c.expectedFolder).removeRecursively();
        environment.set("XDG_DOCUMENTS_DIR", c.xdgDocumentsDir);
        ASSERT_FALSE(QFileInfo::exists(c.expectedFolder));
        {
            // The inner scope releases the database before the files are checked.
            auto database = AppDatabase::create(DbUtils::openSqliteDatabase(QStringLiteral("app_db_v1")));
            await(database->appSessionsDao()->insertAppSession(AppSessionsTableCompanion{}));
        }
        EXPECT_TRUE(QFile::exists(c.expectedFolder + QStringLiteral("/app_db_v1.sqlite")));
        // 0x0077 covers the group and other bits of Qt's permission flags. None may be set on a
        // folder this code created.
        EXPECT_EQ(QFile::permissions(c.expectedFolder) & 0x0077, QFileDevice::Permissions())
            << "made for the user alone";
    }

    // A folder the user already has keeps its permissions.
    environment.set("XDG_DOCUMENTS_DIR", QString());
    // Made by the first case, and now widened to 0755.
    const QString existing = home + QStringLiteral("/Documents");
    const auto shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(existing, shared));
    await(AppDatabase::create(DbUtils::openSqliteDatabase(QStringLiteral("app_db_v1")))
              ->appSessionsDao()
              ->insertAppSession(AppSessionsTableCompanion{}));
    // The User bits describe the current user's access rather than the stored mode, so they are
    // masked off before comparing with shared, which sets none.
    EXPECT_EQ(QFile::permissions(existing) &
                  ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              shared);

    // A folder that cannot be made says which one.
    writeFile(root.filePath(QStringLiteral("plain-file")), "x");
    // A path under a plain file can never become a directory.
    const QString impossible = root.filePath(QStringLiteral("plain-file/Documents"));
    environment.set("XDG_DOCUMENTS_DIR", impossible);
    try {
        // The documents folder is made before any connection exists, so this throws synchronously
        // rather than on a later statement.
        DbUtils::openSqliteDatabase(QStringLiteral("app_db_v1"));
        ADD_FAILURE() << "opened a database under a plain file";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Could not create the documents folder: " + impossible.toStdString());
    }
}
