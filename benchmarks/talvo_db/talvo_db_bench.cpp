// Opening the history database, and one insert with the watched refresh of a 10,000-row history, timed
// on the database side without a window (the list's cost on the UI thread is in history_ui_bench). The
// same query stepped through the SQLite C API is the reference the refresh is judged by.
#include "history_fixture.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

using namespace talvo;
using namespace talvo::bench;

namespace {

constexpr int kHistory = 10000;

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
        wait(db->recordingsDao()->insertRecording(benchRow(history.session, kHistory + i++)));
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

// Reference: the same query stepped through the SQLite C API, every column read as stored, nothing
// converted.
void BM_RawSqliteStepReference(benchmark::State& state) {
    History history(static_cast<int>(state.range(0)));
    RawHistoryQuery query(history.path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(query.run());
    }
}

// The same query through our connection, which converts every cell into a value.
void BM_SelectThroughConnection(benchmark::State& state) {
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
BENCHMARK(BM_SelectThroughConnection)
    ->Arg(kHistory)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RawSqliteStepReference)
    ->Arg(kHistory)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
