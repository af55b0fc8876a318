// The history list shown in a window over a database of 10,000 and 100,000 takes. Each write case times
// the UI thread's CPU (not the wall clock, so the database thread's query does not count) from the
// write's request to the repainted list; "open" times the wall clock from building the list to the first
// paint of its rows, and the UI thread's CPU in that span (and, beside it, the time until every older
// take has arrived in the background). The reference is the same query stepped
// through the SQLite C API in the same run.
#include "history_fixture.h"
#include "history_ui_support.h"

#include "talvo_app/pages/history/history_sliver_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

#include <optional>

#include <benchmark/benchmark.h>

#include <memory>

using namespace talvo;
using namespace talvo::bench;

namespace {

enum class Write { insert, update, remove };

// One write per iteration; the iteration's time is the UI thread's CPU until the list shows it.
void writeIntoShownHistory(benchmark::State& state, Write write) {
    ShownHistory shown(static_cast<int>(state.range(0)));
    auto dao = shown.database->recordingsDao();
    int next = static_cast<int>(state.range(0));
    double wall = 0;
    for (auto _ : state) {
        const Recording newest = shown.model()->recordingAt(shown.model()->rowCount() - 1);
        const int paintsBefore = shown.painted.paints;
        QElapsedTimer timer;
        timer.start();
        const double cpu = threadCpuSeconds();
        switch (write) {
        case Write::insert: {
            const int rows = shown.model()->rowCount();
            wait(dao->insertRecording(benchRow(shown.history.session, next++)));
            waitUntil([&] { return shown.model()->rowCount() == rows + 1; });
            break;
        }
        case Write::update: {
            RecordingsTableCompanion edit;
            edit.id = newest.id;
            edit.editedText = std::optional<QString>(
                QStringLiteral("Corrected sentence %1, a little longer than before.").arg(next++));
            wait(dao->updateRecording(edit));
            waitUntil([&] {
                return shown.model()->recordingAt(shown.model()->rowCount() - 1).editedText ==
                       edit.editedText.value();
            });
            break;
        }
        case Write::remove: {
            const int rows = shown.model()->rowCount();
            RecordingsTableCompanion gone;
            gone.id = newest.id;
            wait(dao->deleteRecording(gone));
            waitUntil([&] { return shown.model()->rowCount() == rows - 1; });
            break;
        }
        }
        settle();
        waitUntil([&] { return shown.painted.paints > paintsBefore; });
        state.SetIterationTime(threadCpuSeconds() - cpu);
        wall += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["wall_ms_incl_db_thread"] =
        benchmark::Counter(wall / static_cast<double>(state.iterations()));
}

void BM_UiThreadPerInsert(benchmark::State& state) {
    writeIntoShownHistory(state, Write::insert);
}
void BM_UiThreadPerUpdate(benchmark::State& state) {
    writeIntoShownHistory(state, Write::update);
}
void BM_UiThreadPerDelete(benchmark::State& state) {
    writeIntoShownHistory(state, Write::remove);
}

// Dates the end of the first paint of the list's rows once they are loaded: the first event the application
// delivers after that paint (the paint itself delivers none), so that pages of older takes handled later in
// the same pass of the event loop are not counted.
class RowsPaintedClock : public QObject {
public:
    RowsPaintedClock(QWidget* viewport, const RecordingListModel* model, const QElapsedTimer& timer)
        : viewport_(viewport), model_(model), timer_(timer) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    std::optional<qint64> paintedNs;
    double paintedCpu = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (painting_ && !paintedNs) {
            paintedNs = timer_.nsecsElapsed();
            paintedCpu = threadCpuSeconds();
        }
        if (watched == viewport_ && event->type() == QEvent::Paint && model_->isLoaded() && !paintedNs) {
            painting_ = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* viewport_;
    const RecordingListModel* model_;
    const QElapsedTimer& timer_;
    bool painting_ = false;
};

// Building the list over an existing history until its newest rows are painted: the wall time (includes the
// database thread's query) as the benchmark's time, the UI thread's CPU until then as a counter.
void BM_OpenUntilRowsPainted(benchmark::State& state) {
    History& history = historyOf(static_cast<int>(state.range(0)));
    auto database = AppDatabase::create(DbUtils::openSqliteDatabaseAt(history.path));
    double uiCpu = 0;
    double allLoaded = 0;
    for (auto _ : state) {
        QWidget window;
        window.resize(450, 700);
        auto layout = new QVBoxLayout(&window);
        window.show();
        settle();
        QElapsedTimer timer;
        timer.start();
        const double cpu = threadCpuSeconds();
        auto list = new HistorySliverList(std::nullopt, database, &window);
        layout->addWidget(list);
        RowsPaintedClock clock(list->view()->viewport(), list->model(), timer);
        waitUntil([&] { return clock.paintedNs.has_value(); });
        state.SetIterationTime(static_cast<double>(*clock.paintedNs) / 1e9);
        uiCpu += clock.paintedCpu - cpu;
        if (!list->view()->isAtBottom()) {
            state.SkipWithError("the newest rows are not in view");
        }
        // Not part of the time: the older takes arriving page by page behind the shown rows.
        waitUntil([&] { return list->model()->unloadedRows() == 0; });
        allLoaded += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        // Nor the list's deferred deletion, which would otherwise fall into the next start.
        delete list;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["ui_thread_cpu_ms"] =
        benchmark::Counter(uiCpu * 1e3 / static_cast<double>(state.iterations()));
    state.counters["all_takes_loaded_ms"] =
        benchmark::Counter(allLoaded / static_cast<double>(state.iterations()));
}

// Reference: the list's query stepped through the SQLite C API, every column read as stored.
void BM_RawSqliteStepReference(benchmark::State& state) {
    RawHistoryQuery query(historyOf(static_cast<int>(state.range(0))).path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(query.run());
    }
}

} // namespace

#define TALVO_HISTORY_CASE(name)                                                                             \
    BENCHMARK(name)                                                                                          \
        ->Arg(10000)                                                                                         \
        ->Arg(100000)                                                                                        \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Iterations(20)                                                                                     \
        ->Repetitions(3)                                                                                     \
        ->ReportAggregatesOnly(true)
TALVO_HISTORY_CASE(BM_UiThreadPerInsert);
TALVO_HISTORY_CASE(BM_UiThreadPerUpdate);
TALVO_HISTORY_CASE(BM_UiThreadPerDelete);
BENCHMARK(BM_OpenUntilRowsPainted)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RawSqliteStepReference)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
