/*
 * Tests the pending-takes dao. Takes saved for an account survive reopening the database and are
 * listed per account, oldest first, with one entry per id. They can be claimed from an unknown
 * user or deleted. A second test checks that storing pending takes leaves the schema, version and
 * recordings that an older build expects.
 */
#include "db_test_support.h"
#include "talvo_db/app/pending/pending_takes_dao.h"

using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;

namespace {

const PendingTakeAccount anna{QStringLiteral("http://127.0.0.1:8765"), QStringLiteral("u-anna")};
const PendingTakeAccount bert{QStringLiteral("http://127.0.0.1:8765"), QStringLiteral("u-bert")};

// Builds a take with a fresh id and fixed fields apart from account, creation time and reason, so
// lists can be compared by value.
PendingTake pendingTake(PendingTakeAccount account, qint64 createdAtSecs,
                        QString reason = QStringLiteral("Server nicht erreichbar")) {
    PendingTake take{RecordingId::generate()};
    take.account = std::move(account);
    take.createdAt = QDateTime::fromSecsSinceEpoch(createdAtSecs);
    take.duration = std::chrono::milliseconds(4321);
    take.language = QStringLiteral("de");
    take.enablePostProcessing = false;
    take.reason = std::move(reason);
    return take;
}

// What the live query of an account shows after the table settled.
QList<PendingTake> shown(const std::shared_ptr<AppDatabase>& db, const PendingTakeAccount& account) {
    // Waits for the first list only; if none arrives, the failed expectation is recorded and an
    // empty list is returned.
    std::optional<QList<PendingTake>> last;
    auto subscription =
        db->pendingTakesDao()->streamPendingTakes(account).listen([&](const auto& list) { last = list; });
    EXPECT_TRUE(orvel::testing::runUntil([&] { return last.has_value(); }));
    return last.value_or(QList<PendingTake>{});
}

} // namespace

TEST_F(DatabaseTest, PendingTakesSurviveReopeningPerAccountOldestFirst) {
    const PendingTake later = pendingTake(anna, 2'000'000'000);
    const PendingTake earlier = pendingTake(anna, 1'900'000'000);
    const PendingTake other = pendingTake(bert, 1'800'000'000);
    // An empty user marks a take made before its user was known; it shows in no account's list
    // until claimed.
    PendingTake unknownUser = pendingTake({anna.server, QString()}, 1'950'000'000);
    {
        auto db = open();
        // Inserted out of time order, so the ordering seen later must come from the query.
        for (const auto& take : {later, earlier, other, unknownUser}) {
            await(db->pendingTakesDao()->putPendingTake(take));
        }
        // A take that fails again keeps one entry, with the newer reason.
        PendingTake failedAgain = later;
        failedAgain.reason = QStringLiteral("Zeitüberschreitung");
        await(db->pendingTakesDao()->putPendingTake(failedAgain));
    }
    // A fresh instance, so everything below reads only what reached the file.
    auto db = open();
    PendingTake laterNow = later;
    laterNow.reason = QStringLiteral("Zeitüberschreitung");
    // Oldest first by creation time, and the unknown-user take is not part of this account's list.
    EXPECT_EQ(shown(db, anna), (QList<PendingTake>{earlier, laterNow}));
    EXPECT_EQ(shown(db, bert), QList<PendingTake>{other});

    // The first account known on that server takes over what was made before its user was known.
    await(db->pendingTakesDao()->claimUnknownUser(anna));
    unknownUser.account = anna;
    // The claimed take was created between the other two, so it lands in the middle.
    EXPECT_EQ(shown(db, anna), (QList<PendingTake>{earlier, unknownUser, laterNow}));

    await(db->pendingTakesDao()->deletePendingTake(earlier.id));
    EXPECT_EQ(shown(db, anna), (QList<PendingTake>{unknownUser, laterNow}));
    // Three rows remain in the whole table: the second account's take and the two the first
    // account still has.
    EXPECT_EQ(await(db->pendingTakesDao()->allPendingTakes()).size(), 3);
}

TEST_F(DatabaseTest, AnOlderBuildStillOpensAFileWithPendingTakes) {
    {
        auto db = open();
        const AppSession session = newSession(db);
        // A recording row is written too, so the count below shows it survives next to the pending
        // takes.
        await(db->recordingsDao()->insertRecording(sampleInsert(session.id)));
        await(db->pendingTakesDao()->putPendingTake(pendingTake(anna, 1'900'000'000)));
    }
    // An older build knows only schema version 1 and the two tables with their indexes: the version is
    // unchanged and what it reads is exactly what it would have created itself.
    QTemporaryDir olderDir;
    const QString olderPath = olderDir.filePath(QStringLiteral("older.sqlite"));
    {
        SqliteConnection older(olderPath);
        // Builds a reference file from schemaStatements alone, the statements an older build would
        // run itself.
        for (const QString& statement : schemaStatements()) {
            older.execute(statement);
        }
    }
    const QString olderSchema =
        QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name IN "
                       "('app_sessions', 'recordings', 'recordings_idx', 'app_sessions_idx') ORDER BY name");
    // The listed tables and indexes must match statement text for text, not only by name.
    EXPECT_EQ(rawSelect(path(), olderSchema), rawSelect(olderPath, olderSchema));
    EXPECT_EQ(sqlInt(rawSelect(path(), QStringLiteral("PRAGMA user_version")).at(0).at(0)),
              AppDatabase::schemaVersion);
    // The recording written before is still there and readable with a plain query.
    EXPECT_EQ(rawSelect(path(), QStringLiteral("SELECT count(*) FROM recordings")).at(0).at(0),
              SqlValue(std::int64_t{1}));
}
