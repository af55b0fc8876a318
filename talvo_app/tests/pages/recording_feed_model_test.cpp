// The history's model fed by the database's change stream: whatever the writes and however they interleave
// with the pages of older takes, the rows end up those a fresh read of the table gives, in its order.
#include "orvel_testing/event_loop.h"

#include "talvo_app/pages/history/history_sliver_list.h"
#include "talvo_app/pages/history/recording_list_model.h"
#include "talvo_db/app/app_database.h"
#include "talvo_db/app/dao/app_sessions_dao.h"
#include "talvo_db/app/dao/recordings_dao.h"
#include "talvo_db/utils/db_utils.h"

#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace talvo;
using orvel::testing::await;
using orvel::testing::drainEvents;
using orvel::testing::runUntil;

namespace {

// insertAt counts seconds from this instant, so each case picks its own creation order; t0..t7 sit
// at 0, 10, …, 70 s.
const QDateTime start = QDateTime(QDate(2026, 12, 1), QTime(8, 0));

// Has its own database and no window. `session` owns most takes and `other` owns those that a
// one-session list must leave out.
class RecordingFeedModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        database =
            AppDatabase::create(DbUtils::openSqliteDatabaseAt(dir.filePath(QStringLiteral("history.db"))));
        dao = database->recordingsDao();
        // Two empty sessions are inserted. Their ids are what later takes are assigned to.
        session = await(database->appSessionsDao()->insertAppSession({})).id;
        other = await(database->appSessionsDao()->insertAppSession({})).id;
    }
    // Started, not awaited: the writes of a case run in between the pages a list loads.
    QCoro::Task<Recording> insertAt(int second, const QString& text, std::optional<AppSessionId> in = {}) {
        // The cloud id starts as the local id, and the session defaults to `session`. createdAt is
        // overwritten before insertRecordingCreatedAt, which keeps the given time instead of
        // stamping the current one.
        const RecordingId id = RecordingId::generate();
        auto take = RecordingsTableCompanion::insert(CloudRecordingId(id.value()), in.value_or(session),
                                                     QStringLiteral("model"), text, RecordingStatus::waiting,
                                                     RecordingFileType::flac, std::chrono::seconds(1), id);
        take.createdAt = start.addSecs(second);
        return dao->insertRecordingCreatedAt(take);
    }
    QCoro::Task<> edit(const Recording& take, const QString& text) {
        // Only the id and the edited text are set on the companion.
        RecordingsTableCompanion change;
        change.id = take.id;
        change.editedText = std::optional<QString>(text);
        return dao->updateRecording(change);
    }
    QCoro::Task<> remove(const Recording& take) {
        // The row is found by id alone.
        RecordingsTableCompanion gone;
        gone.id = take.id;
        return dao->deleteRecording(gone);
    }
    // Everything queued on the database thread so far has been answered and delivered.
    void settle(const RecordingListModel& model) {
        // Each round trip for recordingIds goes behind the work already queued, and drainEvents
        // delivers its answers. While rows are still unloaded, page loads add more queued reads,
        // so the loop waits for them and goes round again. It stops when nothing is unloaded or
        // runUntil times out. The last round trip picks up changes from the final page.
        do {
            await(dao->recordingIds());
            drainEvents();
        } while (model.unloadedRows() > 0 && runUntil([&] { return model.unloadedRows() == 0; }));
        await(dao->recordingIds());
        drainEvents();
    }
    // Compares against the plain stream: its first list, for one session or for all, is what the
    // model must end up equal to. The subscription ends on return.
    QList<Recording> freshRead(std::optional<AppSessionId> of) {
        QList<Recording> rows;
        bool read = false;
        orvel::Subscription subscription = dao->streamRecordings(of).listen([&](const QList<Recording>& all) {
            rows = all;
            read = true;
        });
        EXPECT_TRUE(runUntil([&] { return read; }));
        return rows;
    }

    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<RecordingsDao> dao;
    AppSessionId session{0};
    AppSessionId other{0};
};

// Uses the edited text when present, otherwise the generated text. Failures then show readable
// lists before the full-row comparison.
QStringList texts(const QList<Recording>& rows) {
    QStringList out;
    for (const Recording& take : rows) {
        out << take.editedText.value_or(take.generatedText);
    }
    return out;
}

// Each case refills the table with t0..t7 and then subscribes a fresh model with small paging. Its
// writes therefore land while older pages are still loading.
TEST_F(RecordingFeedModelTest, RowsAfterEveryKindOfWriteAreThoseOfAFreshRead) {
    struct Case {
        const char* what;
        bool oneSession;
        // Given the eight takes t0..t7 (ten seconds apart, t6 of the other session), starts its writes.
        std::function<void(QList<Recording>&, std::vector<QCoro::Task<>>&)> writes;
        // True only when a write wipes the table, which must cause a second model reset.
        bool startsOver;
    };
    // Drops the inserted Recording so that insert tasks fit into the vector of Task<>.
    auto wrap = [](QCoro::Task<Recording> task) -> QCoro::Task<> { co_await std::move(task); };
    const std::vector<Case> cases{
        {"new takes at the end", false,
         [&](QList<Recording>&, std::vector<QCoro::Task<>>& w) {
             for (int i = 0; i < 5; ++i) {
                 // 100 to 104 s are all after t7 at 70 s, so these become the newest rows.
                 w.push_back(wrap(insertAt(100 + i, QStringLiteral("new %1").arg(i))));
             }
             // Two in the same second keep the order they were stored in.
             w.push_back(wrap(insertAt(104, QStringLiteral("same second"))));
         },
         false},
        {"takes spoken earlier, among the takes not loaded yet and among the loaded ones", false,
         [&](QList<Recording>&, std::vector<QCoro::Task<>>& w) {
             // -5 s is before t0. 15 s falls between t1 and t2, and 65 s between t6 and t7. 10 s
             // ties with t1 and has to keep storage order.
             w.push_back(wrap(insertAt(-5, QStringLiteral("before all"))));
             w.push_back(wrap(insertAt(15, QStringLiteral("between t1 and t2"))));
             w.push_back(wrap(insertAt(65, QStringLiteral("between t6 and t7"))));
             w.push_back(wrap(insertAt(10, QStringLiteral("same second as t1"))));
         },
         false},
        {"edits and deletes at both ends", false,
         [&](QList<Recording>& t, std::vector<QCoro::Task<>>& w) {
             w.push_back(edit(t[0], QStringLiteral("T0")));
             w.push_back(edit(t[7], QStringLiteral("T7")));
             w.push_back(remove(t[1]));
             w.push_back(remove(t[6]));
             w.push_back(edit(t[3], QStringLiteral("T3")));
             // t0 is edited and later deleted, so an edit followed by a delete of the same row
             // must leave no trace.
             w.push_back(remove(t[0]));
         },
         false},
        {"the takes of one session only", true,
         [&](QList<Recording>& t, std::vector<QCoro::Task<>>& w) {
             // The list shows only `session`. The insert into `other` and the edit of t6, which
             // also belongs to `other`, must not show up.
             w.push_back(wrap(insertAt(3, QStringLiteral("other early"), other)));
             w.push_back(wrap(insertAt(4, QStringLiteral("mine early"))));
             w.push_back(edit(t[6], QStringLiteral("other edited")));
             w.push_back(remove(t[2]));
         },
         false},
        {"all deleted, then new takes", false,
         [&](QList<Recording>&, std::vector<QCoro::Task<>>& w) {
             // deleteAllRecordings already returns Task<>, so it needs no wrap.
             w.push_back(dao->deleteAllRecordings());
             w.push_back(wrap(insertAt(200, QStringLiteral("after the wipe"))));
             // A take spoken earlier than the new one, after the wipe, must still sort before it.
             w.push_back(wrap(insertAt(5, QStringLiteral("after the wipe, spoken earlier"))));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty table. The model subscribes only after t0..t7 exist, so
        // they form its first list.
        await(dao->deleteAllRecordings());
        QList<Recording> takes;
        for (int i = 0; i < 8; ++i) {
            takes << await(
                insertAt(10 * i, QStringLiteral("t%1").arg(i), i == 6 ? std::optional(other) : std::nullopt));
        }
        const std::optional<AppSessionId> of = c.oneSession ? std::optional(session) : std::nullopt;
        RecordingListModel model;
        // Counts model resets. The first list always resets the model once.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        orvel::Subscription subscription =
            dao->streamRecordingChanges(of, RecordingPaging{2, 3})
                .listen([&](const RecordingFeedChange& change) { model.applyFeedChange(change); });
        std::vector<QCoro::Task<>> writes;
        c.writes(takes, writes);
        for (auto& write : writes) {
            await(std::move(write));
        }
        settle(model);
        // The texts are compared first for a readable diff, then the full rows, including ids and
        // statuses.
        EXPECT_EQ(texts(model.recordings()), texts(freshRead(of)));
        EXPECT_EQ(model.recordings(), freshRead(of));
        EXPECT_EQ(resets.count(), c.startsOver ? 2 : 1) << "only the first list and a wipe start over";
    }
}

// Many writes of every kind at random places, while the older takes are still loading.
TEST_F(RecordingFeedModelTest, RandomWritesDuringLoadingEndInTheRowsOfAFreshRead) {
    // The fixed seed makes every run perform the same write sequence.
    QRandomGenerator random(24);
    QList<Recording> takes;
    for (int i = 0; i < 40; ++i) {
        // 40 takes at random seconds, ties included, so the order also depends on storage order.
        takes << await(insertAt(random.bounded(400), QStringLiteral("t%1").arg(i)));
    }
    RecordingListModel model;
    orvel::Subscription subscription =
        dao->streamRecordingChanges(std::nullopt, RecordingPaging{5, 4})
            .listen([&](const RecordingFeedChange& change) { model.applyFeedChange(change); });
    for (int step = 0; step < 120; ++step) {
        const int kind = random.bounded(3);
        // When nothing is left to edit or delete, the step inserts instead.
        if (kind == 0 || takes.isEmpty()) {
            takes << await(insertAt(random.bounded(500), QStringLiteral("n%1").arg(step)));
        } else if (kind == 1) {
            await(edit(takes[random.bounded(takes.size())], QStringLiteral("e%1").arg(step)));
        } else {
            // takeAt also drops the take from the local list, so later steps never edit or delete
            // a row that is gone.
            await(remove(takes.takeAt(random.bounded(takes.size()))));
        }
        // Now and then the list catches up before the next write.
        if (random.bounded(4) == 0) {
            drainEvents();
        }
    }
    settle(model);
    EXPECT_EQ(texts(model.recordings()), texts(freshRead(std::nullopt)));
    EXPECT_EQ(model.recordings(), freshRead(std::nullopt));
}

// A long history opens with its newest takes in view and the row count of all of them; Home and End reach
// the oldest and the newest take with their texts, also when Home is pressed before the oldest arrived.
TEST_F(RecordingFeedModelTest, ALongHistoryOpensAtTheNewestAndReachesTheOldestWithTheKeys) {
    // All 700 inserts are started before the first one is awaited.
    constexpr int count = 700;
    std::vector<QCoro::Task<Recording>> inserts;
    for (int i = 0; i < count; ++i) {
        inserts.push_back(insertAt(i, QStringLiteral("Aufnahme %1").arg(i)));
    }
    for (auto& insert : inserts) {
        await(std::move(insert));
    }
    QWidget window;
    window.resize(450, 600);
    // With no session, the list shows every take.
    auto* list = new HistorySliverList(std::nullopt, database, &window);
    list->resize(window.size());
    RecordingListModel* model = list->model();
    int firstRows = -1;
    int firstUnloaded = -1;
    // Captures the counts at the first reset, before any later page has loaded.
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] {
        firstRows = model->rowCount();
        firstUnloaded = model->unloadedRows();
    });
    window.show();
    ASSERT_TRUE(runUntil([&] { return model->isLoaded(); }));
    // rowCount already covers all 700 takes at the first reset, while unloadedRows counts those
    // still without data.
    EXPECT_EQ(firstRows, count) << "the scroll bar counts every take from the start";
    EXPECT_EQ(firstUnloaded, count - RecordingPaging{}.first) << "only the newest takes are read at first";
    HistoryListView* view = list->view();
    drainEvents();

    // A row counts as shown when it is current, carries the expected text, has its top-left corner
    // inside the viewport and has a height.
    const auto shown = [&](int row, const QString& text) {
        const QModelIndex index = model->index(row);
        const QRect rect = view->visualRect(index);
        return view->currentIndex() == index && index.data().toString() == text &&
               view->viewport()->rect().contains(rect.topLeft()) && rect.height() > 0;
    };
    const QRect newest = view->visualRect(model->index(count - 1));
    EXPECT_EQ(model->index(count - 1).data().toString(), QStringLiteral("Aufnahme 699"));
    // The newest row's last pixel row is the viewport's last one, height minus 1.
    EXPECT_EQ(newest.bottom(), view->viewport()->height() - 1) << "the newest take sits at the bottom";

    view->setFocus();
    // Home may be pressed while the oldest takes are still unloaded, so the check waits until row
    // 0 carries its text.
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_TRUE(runUntil([&] { return shown(0, QStringLiteral("Aufnahme 0")); }))
        << model->index(0).data().toString().toStdString();
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(model->unloadedRows(), 0);
    // The rows in view are the oldest, each with its own text.
    for (int row = 0; row < 3; ++row) {
        // Hit-testing each row's centre checks that the rows painted at the top are rows 0 to 2.
        EXPECT_EQ(view->indexAt(view->visualRect(model->index(row)).center()).data().toString(),
                  QStringLiteral("Aufnahme %1").arg(row));
    }
    // End goes back to the newest take, which must be current and visible, with the view at its
    // bottom.
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_TRUE(runUntil([&] { return shown(count - 1, QStringLiteral("Aufnahme 699")); }));
    EXPECT_TRUE(view->isAtBottom());
}

} // namespace
