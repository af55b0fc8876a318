// Opening the history database, and one insert with the watched refresh of a 10,000-row history.
// The raw SELECT of the same rows through the SQLite C API is the reference the refresh is judged by.
#include "talvo_db/app/app_database.h"
#include "talvo_db/app/dao/app_sessions_dao.h"
#include "talvo_db/app/dao/recordings_dao.h"
#include "talvo_db/app/tables/schema.h"
#include "talvo_db/utils/db_utils.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace talvo;

namespace {

constexpr int kHistory = 10000;

template <typename T>
QCoro::Task<> into(QCoro::Task<T> task, std::optional<T>* out) {
    out->emplace(co_await std::move(task));
}

// QCoro::waitFor needs default-constructible results; the records have none.
template <typename T>
T wait(QCoro::Task<T>&& task) {
    std::optional<T> out;
    QCoro::waitFor(into(std::move(task), &out));
    return std::move(*out);
}
void wait(QCoro::Task<>&& task) { QCoro::waitFor(std::move(task)); }

void waitUntil(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

RecordingsTableCompanion row(AppSessionId session, int i) {
    return RecordingsTableCompanion::insert(CloudRecordingId(QStringLiteral("cloud-%1").arg(i)), session,
                                            QStringLiteral("whisper-large"),
                                            QStringLiteral("Dictated sentence number %1 for the history list.").arg(i),
                                            RecordingStatus::waiting, RecordingFileType::flac,
                                            std::chrono::milliseconds(2000 + i));
}

// A file with one session and `rows` recordings, filled in one transaction.
struct History {
    explicit History(int rows) {
        path = dir.filePath(QStringLiteral("bench.sqlite"));
        auto db = AppDatabase::create(DbUtils::openSqliteDatabaseAt(path));
        session = wait(db->appSessionsDao()->insertAppSession({})).id;
        std::function<void(SqliteConnection&)> fill = [this, rows](SqliteConnection& c) {
            c.transaction([&] {
                for (int i = 0; i < rows; ++i) {
                    auto values = recordingColumnValues(row(session, i));
                    values.names.prepend(QStringLiteral("id"));
                    values.values.insert(values.values.begin(), RecordingId::generate().value());
                    QStringList marks;
                    for (qsizetype k = 0; k < values.names.size(); ++k) {
                        marks << QStringLiteral("?");
                    }
                    c.select(QStringLiteral("INSERT INTO recordings (") + values.names.join(QLatin1Char(',')) +
                                 QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                             values.values);
                }
            });
        };
        wait(db->connection()->runVoid(std::move(fill)));
    }
    QTemporaryDir dir;
    QString path;
    AppSessionId session{0};
};

void BM_OpenExistingDatabase(benchmark::State& state) {
    History history(kHistory);
    for (auto _ : state) {
        auto db = AppDatabase::create(DbUtils::openSqliteDatabaseAt(history.path));
        benchmark::DoNotOptimize(wait(db->recordingsDao()->getRecording(RecordingId(QStringLiteral("x")))));
    }
}

void BM_OpenNewDatabase(benchmark::State& state) {
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        auto db = AppDatabase::create(DbUtils::openSqliteDatabaseAt(dir.filePath(QStringLiteral("new-%1.sqlite").arg(n++))));
        benchmark::DoNotOptimize(wait(db->appSessionsDao()->insertAppSession({})));
    }
}

// Inserts one row per iteration into a watched history of state.range(0) rows and waits for the
// listener's refreshed list. With `refreshOnly`, the manual time runs from the completed insert to the
// refreshed list; otherwise the whole insert-plus-refresh is timed.
void insertIntoWatchedHistory(benchmark::State& state, bool refreshOnly) {
    History history(static_cast<int>(state.range(0)));
    auto db = AppDatabase::create(DbUtils::openSqliteDatabaseAt(history.path));
    qsizetype seen = -1;
    auto subscription = db->recordingsDao()->streamRecordings(history.session).listen(
        [&seen](const QList<Recording>& list) { seen = list.size(); });
    waitUntil([&] { return seen == state.range(0); });
    int i = 0;
    for (auto _ : state) {
        const qsizetype expected = seen + 1;
        wait(db->recordingsDao()->insertRecording(row(history.session, kHistory + i++)));
        QElapsedTimer timer;
        timer.start();
        waitUntil([&] { return seen == expected; });
        if (refreshOnly) {
            state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        }
    }
}

void BM_WatchedRefreshAfterInsert(benchmark::State& state) { insertIntoWatchedHistory(state, true); }

void BM_InsertAndWatchedRefresh(benchmark::State& state) { insertIntoWatchedHistory(state, false); }

// Reference: the same rows read with the C API into plain values, without records or the UI loop.
void BM_RawSelectReference(benchmark::State& state) {
    History history(static_cast<int>(state.range(0)));
    SqliteConnection c(history.path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.select(QStringLiteral("SELECT ") + recordingColumns() +
                                          QStringLiteral(" FROM recordings ORDER BY created_at ASC")));
    }
}

// The part of a refresh that turns rows into records (enum names, local date-times).
void BM_DecodeRows(benchmark::State& state) {
    History history(static_cast<int>(state.range(0)));
    SqliteConnection c(history.path);
    const auto rows = c.select(QStringLiteral("SELECT ") + recordingColumns() + QStringLiteral(" FROM recordings"));
    for (auto _ : state) {
        QList<Recording> out;
        out.reserve(static_cast<qsizetype>(rows.size()));
        for (const auto& row : rows) {
            out.push_back(recordingFromRow(row));
        }
        benchmark::DoNotOptimize(out);
    }
}

void BM_LocalDateTimes(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < 20000; ++i) {
            benchmark::DoNotOptimize(decodeDateTime(1765713600 + i));
        }
    }
}

} // namespace

BENCHMARK(BM_LocalDateTimes)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_DecodeRows)->Arg(kHistory)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenExistingDatabase)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenNewDatabase)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WatchedRefreshAfterInsert)->Arg(kHistory)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_InsertAndWatchedRefresh)->Arg(kHistory)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RawSelectReference)->Arg(kHistory)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
