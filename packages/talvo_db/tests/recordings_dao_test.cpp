/*
 * Tests the recordings dao and its encodings: generated ids, the text forms of records, how times
 * and durations are stored, inserts, updates and deletes. It also checks the order of queued
 * statements and the live streams of lists, single rows and row-level changes. Collected stores
 * every emission of a stream, and runUntil, await and drainEvents pace the event loop so a test
 * can wait for a given count. describe turns a feed change into a short string, so whole sequences
 * of changes compare as text. A last pure test checks diffRecordings, which finds the smallest
 * change between two lists.
 */
#include "db_test_support.h"
#include "talvo_db/models/data/recording_list_change.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::drainEvents;
using orvel::testing::runUntil;

namespace {

// Everything a watched stream delivered, in order.
template <typename T>
struct Collected {
    std::vector<T> values;
    // Held with the values so the listener lives as long as this object; cancelling it stops
    // further values.
    orvel::Subscription subscription;
};

template <typename T>
std::shared_ptr<Collected<T>> collect(const QueryStream<T>& stream) {
    auto out = std::make_shared<Collected<T>>();
    // The listener captures a raw pointer, not the shared_ptr, so the object does not keep itself
    // alive through its own subscription.
    out->subscription = stream.listen([raw = out.get()](const T& value) { raw->values.push_back(value); });
    return out;
}

// Generated text only; edits are ignored here.
QStringList texts(const QList<Recording>& list) {
    QStringList out;
    for (const auto& r : list) {
        out << r.generatedText;
    }
    return out;
}

} // namespace

TEST(RecordingIds, GenerateGivesLowercaseVersionFourUuids) {
    // Lowercase hex with 4 opening the third group and 8, 9, a or b opening the fourth, the shape
    // of a version-four UUID.
    const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    const RecordingId a = RecordingId::generate();
    const RecordingId b = RecordingId::generate();
    EXPECT_TRUE(form.match(a.value()).hasMatch()) << a.value().toStdString();
    EXPECT_NE(a, b);
    // The text form of AppSessionId is fixed because the record strings below embed it.
    EXPECT_EQ(AppSessionId(7).toString(), QStringLiteral("AppSessionId{id: 7}"));
}

TEST(Records, TextFormsListEveryFieldInOrder) {
    const QDateTime t = QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0));
    const Recording r{RecordingId(QStringLiteral("r1")), CloudRecordingId(QStringLiteral("c1")), AppSessionId(3),
                      QStringLiteral("m"), QStringLiteral("g"), std::nullopt, RecordingStatus::submitted,
                      RecordingFileType::aacLc, std::chrono::microseconds(1999000), t, t};
    // The duration prints as h:mm:ss with six fraction digits, a missing edit as null, and each
    // enum with its type name in front.
    EXPECT_EQ(r.toString(),
              QStringLiteral("Recording(id: r1, cloudRecordingId: c1, sessionId: AppSessionId{id: 3}, model: m, "
                             "generatedText: g, editedText: null, status: RecordingStatus.submitted, fileType: "
                             "RecordingFileType.aacLc, duration: 0:00:01.999000, createdAt: 2026-12-14 12:00:00.000, "
                             "updatedAt: 2026-12-14 12:00:00.000)"));
    EXPECT_EQ((AppSession{AppSessionId(1), t, t}).toString(),
              QStringLiteral("AppSession(id: AppSessionId{id: 1}, createdAt: 2026-12-14 12:00:00.000, updatedAt: "
                             "2026-12-14 12:00:00.000)"));
}

TEST(Encodings, DateTimesDropSubSecondsAndDurationsAreWholeMilliseconds) {
    const QDateTime at = QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0, 900));
    // The 900 milliseconds are dropped: the stored value holds whole seconds.
    const QDateTime read = decodeDateTime(encodeDateTime(at));
    EXPECT_EQ(read, QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0)));
    EXPECT_EQ(read.time(), QTime(12, 0, 0));
    EXPECT_EQ(read.date(), QDate(2026, 12, 14));
    // Both sides of a daylight-saving change read back as the local wall-clock time of their instant.
    for (const QDateTime& local : {QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59)), QDateTime(QDate(2026, 3, 29), QTime(3, 0, 1)),
                                   QDateTime(QDate(2026, 10, 25), QTime(2, 30, 0)), QDateTime(QDate(2026, 7, 1), QTime(23, 59, 59))}) {
        const QDateTime back = decodeDateTime(encodeDateTime(local));
        EXPECT_EQ(back, local);
        // Equal both as instants and as shown local wall-clock text.
        EXPECT_EQ(back.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    // Durations are truncated to whole milliseconds: 1,999,600 microseconds become 1999, not 2000.
    EXPECT_EQ(encodeDuration(std::chrono::microseconds(1999600)), 1999);
}

TEST_F(DatabaseTest, InsertReturnsTheStoredRowWithDefaultsAndExactEncodings) {
    auto db = open();
    const AppSession session = newSession(db);
    auto companion = sampleInsert(session.id);
    // A sub-millisecond duration shows the truncation on a real insert.
    companion.duration = std::chrono::microseconds(1999600);
    // The stored creation time must fall between this and the next clock read.
    const auto before = QDateTime::currentSecsSinceEpoch();
    const Recording stored = await(db->recordingsDao()->insertRecording(companion));
    const auto after = QDateTime::currentSecsSinceEpoch();

    EXPECT_EQ(stored.id, *companion.id);
    // 1,999,600 microseconds go in and 1,999,000 come back; the 600 lost never reach the row.
    EXPECT_EQ(stored.duration, std::chrono::microseconds(1999000));
    EXPECT_EQ(stored.editedText, std::nullopt);
    // Both timestamps come from the same write.
    EXPECT_EQ(stored.createdAt, stored.updatedAt);
    EXPECT_EQ(stored.createdAt.time().msec(), 0);
    EXPECT_GE(stored.createdAt.toSecsSinceEpoch(), before);
    EXPECT_LE(stored.createdAt.toSecsSinceEpoch(), after);
    // Reading the row again gives exactly what the insert returned.
    EXPECT_EQ(await(db->recordingsDao()->getRecording(stored.id)), stored);

    // The raw columns show the encodings: duration as integer milliseconds, edited_text as SQL
    // NULL, status and file type by name.
    const auto row = rawSelect(path(), QStringLiteral("SELECT duration, edited_text, status, file_type FROM recordings"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(sqlInt(row[0][0]), 1999);
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(row[0][1]));
    EXPECT_EQ(sqlText(row[0][2]), QStringLiteral("waiting"));
    EXPECT_EQ(sqlText(row[0][3]), QStringLiteral("flac"));
}

TEST_F(DatabaseTest, InsertFillsInAMissingIdAndRejectsAMissingModelOrText) {
    auto db = open();
    const AppSession session = newSession(db);
    auto noId = sampleInsert(session.id);
    // Without an id the insert generates one, a UUID string of 36 characters.
    noId.id.reset();
    EXPECT_EQ(await(db->recordingsDao()->insertRecording(noId)).id.value().size(), 36);

    const struct {
        const char* missing;
        std::function<void(RecordingsTableCompanion&)> drop;
    } cases[] = {
        {"model", [](RecordingsTableCompanion& c) { c.model.reset(); }},
        {"generatedText", [](RecordingsTableCompanion& c) { c.generatedText.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        auto companion = sampleInsert(session.id);
        c.drop(companion);
        try {
            await(db->recordingsDao()->insertRecording(companion));
            FAIL() << "inserted without " << c.missing;
        } catch (const InvalidDataError& e) {
            // The message names the missing field, so each case name matches the companion field
            // it drops.
            EXPECT_THAT(e.what(), ::testing::HasSubstr(std::string(c.missing) + ": This value was required"));
        }
    }
    auto noSession = sampleInsert(session.id);
    noSession.sessionId.reset();
    // A missing session surfaces as SqliteError rather than InvalidDataError.
    EXPECT_THROW(await(db->recordingsDao()->insertRecording(noSession)), SqliteError);
    // Only the insert without an id reached the table; none of the failed inserts left a row.
    EXPECT_EQ(sqlInt(rawSelect(path(), QStringLiteral("SELECT count(*) FROM recordings")).at(0).at(0)), 1);
}

TEST_F(DatabaseTest, WatchedListEmitsEmptyThenEveryChangeOfTheTable) {
    auto db = open();
    const AppSession first = newSession(db);
    const AppSession second = newSession(db);
    auto dao = db->recordingsDao();
    // One stream filtered to the second session, one over all rows.
    auto ofSecond = collect(dao->streamRecordings(second.id));
    auto all = collect(dao->streamRecordings());
    // Each stream first emits the current table, empty here.
    ASSERT_TRUE(runUntil([&] { return ofSecond->values.size() == 1 && all->values.size() == 1; }));
    EXPECT_TRUE(ofSecond->values[0].isEmpty());

    await(dao->insertRecording(sampleInsert(first.id, QStringLiteral("one"))));
    const Recording two = await(dao->insertRecording(sampleInsert(second.id, QStringLiteral("two"))));
    ASSERT_TRUE(runUntil([&] { return ofSecond->values.size() == 3 && all->values.size() == 3; }));
    // An insert into the first session still makes the filtered stream emit, with its list
    // unchanged and empty.
    EXPECT_EQ(texts(ofSecond->values[1]), QStringList{});
    EXPECT_EQ(texts(ofSecond->values[2]), QStringList{QStringLiteral("two")});
    EXPECT_EQ(texts(all->values[2]), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));

    // A cancelled listener hears nothing more; the live one follows the edit.
    all->subscription.cancel();
    RecordingsTableCompanion edit;
    edit.id = two.id;
    edit.editedText = std::optional<QString>(QStringLiteral("two, corrected"));
    // The edit sets only editedText; the other columns keep their values.
    await(dao->updateRecording(edit));
    ASSERT_TRUE(runUntil([&] { return ofSecond->values.size() == 4; }));
    EXPECT_EQ(ofSecond->values[3].at(0).editedText, QStringLiteral("two, corrected"));
    // Drained so that a late emission to the cancelled listener would be counted.
    orvel::testing::drainEvents();
    EXPECT_EQ(all->values.size(), 3u);
}

TEST_F(DatabaseTest, WatchedRowFollowsInsertUpdateAndDelete) {
    auto db = open();
    const AppSession session = newSession(db);
    auto dao = db->recordingsDao();
    auto companion = sampleInsert(session.id);
    // Subscribed before the insert, under the id the insert will use.
    auto row = collect(dao->streamRecording(*companion.id));
    ASSERT_TRUE(runUntil([&] { return row->values.size() == 1; }));
    // An id with no row is emitted as nullopt.
    EXPECT_EQ(row->values[0], std::nullopt);

    const Recording stored = await(dao->insertRecording(companion));
    ASSERT_TRUE(runUntil([&] { return row->values.size() == 2; }));
    EXPECT_EQ(row->values[1], stored);

    RecordingsTableCompanion del;
    del.id = stored.id;
    await(dao->deleteRecording(del));
    ASSERT_TRUE(runUntil([&] { return row->values.size() == 3; }));
    // After the delete the row is back to nullopt.
    EXPECT_EQ(row->values[2], std::nullopt);
}

TEST_F(DatabaseTest, UpdateWritesUpdatedAtButNeverCreatedAt) {
    auto db = open();
    const AppSession session = newSession(db);
    auto dao = db->recordingsDao();
    const Recording stored = await(dao->insertRecording(sampleInsert(session.id)));
    // Move the stored timestamps into the past so that a rewrite would show.
    rawExecute(path(), QStringLiteral("UPDATE recordings SET created_at = 1000, updated_at = 1000"));

    RecordingsTableCompanion change;
    change.id = stored.id;
    change.status = RecordingStatus::submitted;
    change.cloudRecordingId = CloudRecordingId(QStringLiteral("training-42"));
    // This createdAt in the update is ignored.
    change.createdAt = QDateTime::currentDateTime();
    const auto before = QDateTime::currentSecsSinceEpoch();
    await(dao->updateRecording(change));
    const auto updated = await(dao->getRecording(stored.id));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->status, RecordingStatus::submitted);
    EXPECT_EQ(updated->cloudRecordingId.value(), QStringLiteral("training-42"));
    EXPECT_EQ(updated->generatedText, stored.generatedText);
    // Still the 1000 written by hand.
    EXPECT_EQ(updated->createdAt.toSecsSinceEpoch(), 1000);
    EXPECT_GE(updated->updatedAt.toSecsSinceEpoch(), before);

    // Neither an update nor a delete of an id no row has fails or changes anything.
    RecordingsTableCompanion ghost;
    ghost.id = RecordingId::generate();
    // The ghost sets a column, so this is a real update that matches no row.
    ghost.model = QStringLiteral("x");
    await(dao->updateRecording(ghost));
    await(dao->deleteRecording(ghost));
    EXPECT_EQ(await(dao->getRecording(stored.id)), updated);
}

TEST_F(DatabaseTest, DeleteAllEmptiesTheTableButKeepsTheSessions) {
    auto db = open();
    const AppSession session = newSession(db);
    auto dao = db->recordingsDao();
    QSet<QString> inserted;
    for (int i = 0; i < 3; ++i) {
        // Kept as a set so the comparison with recordingIds does not depend on order.
        inserted.insert(await(dao->insertRecording(sampleInsert(session.id))).id.value());
    }
    auto all = collect(dao->streamRecordings());
    ASSERT_TRUE(runUntil([&] { return all->values.size() == 1; }));
    EXPECT_EQ(all->values[0].size(), 3);
    EXPECT_EQ(await(dao->recordingIds()), inserted);
    await(dao->deleteAllRecordings());
    ASSERT_TRUE(runUntil([&] { return all->values.size() == 2; }));
    EXPECT_TRUE(all->values[1].isEmpty());
    EXPECT_TRUE(await(dao->recordingIds()).isEmpty());
    // The session row lives in its own table and survives.
    EXPECT_EQ(sqlInt(rawSelect(path(), QStringLiteral("SELECT count(*) FROM app_sessions")).at(0).at(0)), 1);
}

TEST_F(DatabaseTest, DaosAreMadeOnceAndStatementsRunInOrder) {
    auto db = open();
    // The same pointer each time: one dao per database.
    EXPECT_EQ(db->recordingsDao(), db->recordingsDao());
    EXPECT_EQ(db->appSessionsDao(), db->appSessionsDao());
    const AppSession session = newSession(db);
    auto dao = db->recordingsDao();
    // Started without waiting in between: each sees the ones before it.
    auto insert = dao->insertRecording(sampleInsert(session.id));
    // Had the wipe run first the final list would hold two rows, had it run last none; one row
    // proves the order.
    auto wipe = dao->deleteAllRecordings();
    auto insertAgain = dao->insertRecording(sampleInsert(session.id, QStringLiteral("last")));
    await(std::move(insert));
    await(std::move(wipe));
    const Recording last = await(std::move(insertAgain));
    auto all = collect(dao->streamRecordings());
    ASSERT_TRUE(runUntil([&] { return all->values.size() == 1; }));
    EXPECT_EQ(all->values[0], QList<Recording>{last});
}

// A change in a few words: "reset", "+2"/"-1" placeholders, "+d" inserted, "-a" removed, "b>B" changed,
// "page x,y" the page loaded, and how many takes are left to load.
QString describe(const RecordingFeedChange& change) {
    auto text = [](const KeyedRecording& take) {
        // Uses the edited text when there is one, so an edit shows as a change of text.
        return take.recording.editedText.value_or(take.recording.generatedText);
    };
    QStringList words;
    if (change.reset) {
        words << QStringLiteral("reset");
    }
    if (change.placeholders != 0) {
        // A negative count already carries its minus sign from arg; only a positive one gets '+'.
        words << QStringLiteral("%1%2")
                     .arg(change.placeholders > 0 ? QStringLiteral("+") : QString())
                     .arg(change.placeholders);
    }
    for (const RecordingRowChange& row : change.rows) {
        // Both sides mean a changed row, only after an insert, only before a removal.
        if (row.before && row.after) {
            words << text(*row.before) + QLatin1Char('>') + text(*row.after);
        } else if (row.after) {
            words << QLatin1Char('+') + text(*row.after);
        } else {
            words << QLatin1Char('-') + text(*row.before);
        }
    }
    if (!change.page.isEmpty()) {
        QStringList page;
        for (const KeyedRecording& take : change.page) {
            page << text(take);
        }
        words << QStringLiteral("page ") + page.join(QLatin1Char(','));
    }
    // The count left always comes last, e.g. "reset page a,b,c left 0", so even a change with no
    // rows has text.
    words << QStringLiteral("left %1").arg(change.unloaded);
    return words.join(QLatin1Char(' '));
}

std::shared_ptr<Collected<QString>> collectChanges(const RecordingFeed& feed) {
    auto out = std::make_shared<Collected<QString>>();
    out->subscription = feed.listen(
        [raw = out.get()](const RecordingFeedChange& change) { raw->values.push_back(describe(change)); });
    return out;
}

// Each write reaches a list as the takes it touched, and only a list those takes belong to.
TEST_F(DatabaseTest, WatchedChangesNameOnlyTheTakesEachWriteTouched) {
    auto db = open();
    const AppSession session = newSession(db);
    const AppSession other = newSession(db);
    auto dao = db->recordingsDao();
    QList<Recording> rows;
    for (const char* text : {"a", "b", "c"}) {
        // Rows exist before subscribing, so they arrive in the first emission as a reset with a
        // single page.
        rows << await(dao->insertRecording(sampleInsert(session.id, QString::fromLatin1(text))));
    }
    auto all = collectChanges(dao->streamRecordingChanges());
    auto mine = collectChanges(dao->streamRecordingChanges(session.id));
    ASSERT_TRUE(runUntil([&] { return all->values.size() == 1 && mine->values.size() == 1; }));
    EXPECT_EQ(all->values[0], QStringLiteral("reset page a,b,c left 0"));
    EXPECT_EQ(mine->values[0], QStringLiteral("reset page a,b,c left 0"));

    struct Step {
        const char* what;
        std::function<QCoro::Task<>()> write;
        const char* toAll;
        const char* toMine; // nothing when the write is not about the session's takes
    };
    const std::vector<Step> steps{
        {"edit the middle take",
         [&] {
             RecordingsTableCompanion edit;
             edit.id = rows[1].id;
             edit.editedText = std::optional<QString>(QStringLiteral("B"));
             return dao->updateRecording(edit);
         },
         "b>B left 0", "b>B left 0"},
        {"delete the first take",
         [&] {
             RecordingsTableCompanion gone;
             gone.id = rows[0].id;
             return dao->deleteRecording(gone);
         },
         "-a left 0", "-a left 0"},
        {"insert a take",
         [&]() -> QCoro::Task<> {
             co_await dao->insertRecording(sampleInsert(session.id, QStringLiteral("d")));
         },
         "+d left 0", "+d left 0"},
        {"insert a take of another session",
         [&]() -> QCoro::Task<> {
             co_await dao->insertRecording(sampleInsert(other.id, QStringLiteral("e")));
         },
         "+e left 0", nullptr},
        {"move a take to the other session",
         [&] {
             // For the whole list the take only changes; for the session's list it leaves, so
             // there it shows as a removal.
             RecordingsTableCompanion move;
             move.id = rows[2].id;
             move.sessionId = other.id;
             return dao->updateRecording(move);
         },
         "c>c left 0", "-c left 0"},
        {"delete a take that is not there",
         [&] {
             RecordingsTableCompanion gone;
             // No row matches, so neither list hears anything.
             gone.id = RecordingId(QStringLiteral("missing"));
             return dao->deleteRecording(gone);
         },
         nullptr, nullptr},
        {"delete all takes", [&] { return dao->deleteAllRecordings(); }, "reset left 0", "reset left 0"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const size_t allBefore = all->values.size();
        const size_t mineBefore = mine->values.size();
        await(step.write());
        // A statement queued after the lists' queries: once it is back, so is what they found.
        await(dao->recordingIds());
        // Drained so any delivery already queued has reached the collectors before counting.
        drainEvents();
        // One change for a list the write touched, none otherwise.
        ASSERT_EQ(all->values.size(), allBefore + (step.toAll ? 1 : 0));
        ASSERT_EQ(mine->values.size(), mineBefore + (step.toMine ? 1 : 0));
        if (step.toAll) {
            EXPECT_EQ(all->values.back(), QString::fromLatin1(step.toAll));
        }
        if (step.toMine) {
            EXPECT_EQ(mine->values.back(), QString::fromLatin1(step.toMine));
        }
    }
}

// A long history arrives newest first and then page by page; writes among the takes not loaded yet count
// as placeholders, and every change keeps its place in the order of the writes.
TEST_F(DatabaseTest, WatchedChangesLoadTheNewestTakesFirstAndTheOlderOnesInPages) {
    auto db = open();
    const AppSession session = newSession(db);
    auto dao = db->recordingsDao();
    const QDateTime start = QDateTime(QDate(2026, 12, 1), QTime(8, 0));
    QList<Recording> rows;
    for (int i = 0; i < 7; ++i) {
        auto take = sampleInsert(session.id, QStringLiteral("t%1").arg(i));
        // Ten seconds apart, so creation order runs from t0, the oldest, to t6, the newest.
        take.createdAt = start.addSecs(10 * i);
        rows << await(dao->insertRecordingCreatedAt(take));
    }
    // Subscribed before the writes below, so the feed must order its own pages against them.
    auto changes = collectChanges(dao->streamRecordingChanges(std::nullopt, RecordingPaging{2, 3}));
    // Written before the first page is asked for: a take spoken between t0 and t1, t3 deleted, t1 edited.
    auto early = sampleInsert(session.id, QStringLiteral("x"));
    // Five seconds after start places x between t0 and t1.
    early.createdAt = start.addSecs(5);
    // Not awaited yet, so the three writes are queued together with the feed's page queries.
    auto insertEarly = dao->insertRecordingCreatedAt(early);
    RecordingsTableCompanion gone;
    gone.id = rows[3].id;
    auto deleteT3 = dao->deleteRecording(gone);
    RecordingsTableCompanion edit;
    edit.id = rows[1].id;
    edit.editedText = std::optional<QString>(QStringLiteral("T1"));
    auto editT1 = dao->updateRecording(edit);
    await(std::move(insertEarly));
    await(std::move(deleteT3));
    await(std::move(editT1));
    // Waits until nothing is left to load.
    ASSERT_TRUE(runUntil([&] {
        return !changes->values.empty() && changes->values.back().endsWith(QStringLiteral("left 0"));
    }));
    // Trace: the first page holds the two newest, t5 and t6, leaving five. Adding x and deleting
    // t3 still leaves five, and no separate change for those writes appears. The next three newest
    // are T1, t2 and t4, which leaves t0 and x for the last page. Each page lists its takes oldest
    // first.
    EXPECT_EQ(changes->values, (std::vector<QString>{
                                   QStringLiteral("reset page t5,t6 left 5"),
                                   QStringLiteral("page T1,t2,t4 left 2"),
                                   QStringLiteral("page t0,x left 0"),
                               }));

    // All loaded: a take spoken long ago is a take of the list, placed among the others.
    auto oldest = sampleInsert(session.id, QStringLiteral("old"));
    // Sixty seconds before t0 makes it the oldest take of all.
    oldest.createdAt = start.addSecs(-60);
    await(dao->insertRecordingCreatedAt(oldest));
    ASSERT_TRUE(runUntil([&] { return changes->values.size() == 4; }));
    // Nothing is unloaded any more, so the insert is a plain row change, not a placeholder.
    EXPECT_EQ(changes->values.back(), QStringLiteral("+old left 0"));
}

// Lists of ids and texts: "a" is a row with id a and text a, "a=x" the row a with text x.
TEST(RecordingListChanges, TheSmallestChangeBetweenTwoLists) {
    // Rows with only id and generated text set; every other field is equal, so comparisons turn on
    // those two.
    auto list = [](const char* rows) {
        QList<Recording> out;
        for (const QString& row : QString::fromLatin1(rows).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList parts = row.split(QLatin1Char('='));
            out << Recording{RecordingId(parts[0]),
                             CloudRecordingId(QString()),
                             AppSessionId(1),
                             QString(),
                             parts.value(1, parts[0]),
                             std::nullopt,
                             RecordingStatus::waiting,
                             RecordingFileType::flac,
                             std::chrono::microseconds(0),
                             QDateTime(),
                             QDateTime()};
        }
        return out;
    };
    struct Case {
        const char* before;
        const char* after;
        // first is where the replaced block starts (the list's end when there is none), removed
        // and added are its sizes, and changed lists the positions of kept rows whose content
        // differs.
        qsizetype first, removed, added;
        QList<qsizetype> changed;
    };
    const std::vector<Case> cases{
        {"", "a,b", 0, 0, 2, {}},
        {"a,b", "", 0, 2, 0, {}},
        {"a,b", "a,b,c", 2, 0, 1, {}},
        {"a,b,c", "a,c", 1, 1, 0, {}},
        {"a,b,c", "a=x,b,c=y", 3, 0, 0, {0, 2}},
        // A block replaced in the middle, with a changed row on either side of it.
        {"a,b,c,d", "a=x,e,f,d=y", 1, 2, 2, {0, 3}},
        {"a,b", "c,d,e", 0, 2, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        // E.g. a,b,c,d to a=x,e,f,d=y: the block starts at 1, b and c go, e and f come, and a and
        // d stay with new text at 0 and 3.
        const RecordingListChange change = diffRecordings(list(c.before), list(c.after));
        // The change also carries the whole new list.
        EXPECT_EQ(change.recordings, list(c.after));
        EXPECT_EQ(change.first, c.first);
        EXPECT_EQ(change.removed, c.removed);
        EXPECT_EQ(change.added, c.added);
        EXPECT_EQ(change.changed, c.changed);
    }
}
