// What the history list's benchmarks share: the UI thread's CPU clock, running what is due, counting the
// list's paints, one database file per size for the whole run and the list shown over it.
#pragma once

#include "history_fixture.h"

#include "talvo_app/pages/history/history_sliver_list.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <ctime>
#include <map>
#include <memory>

namespace talvo::bench {

inline double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Runs what is due now (the list's posted layout, timers of 0 ms, the repaint), without waiting for more.
inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Counts the paints of the list's rows.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// One database file per size for the whole run: filling 100,000 rows takes longer than the cases.
inline History& historyOf(int takes) {
    static std::map<int, std::unique_ptr<History>> histories;
    auto& history = histories[takes];
    if (!history) {
        history = std::make_unique<History>(takes);
    }
    return *history;
}

// A history of about `takes` rows (the write cases add and remove a few) shown in a window of a usual size.
struct ShownHistory {
    explicit ShownHistory(int takes) : history(historyOf(takes)) {
        database = AppDatabase::create(DbUtils::openSqliteDatabaseAt(history.path));
        window = std::make_unique<QWidget>();
        window->resize(450, 700);
        auto layout = new QVBoxLayout(window.get());
        list = new HistorySliverList(std::nullopt, database, window.get());
        layout->addWidget(list);
        list->view()->viewport()->installEventFilter(&painted);
        window->show();
        waitUntil([&] { return list->model()->isLoaded(); });
        // Timed against a list that holds every take, not one still loading older pages.
        waitUntil([&] { return list->model()->unloadedRows() == 0; });
        settle();
    }
    RecordingListModel* model() const { return list->model(); }

    History& history;
    std::shared_ptr<AppDatabase> database;
    std::unique_ptr<QWidget> window;
    HistorySliverList* list = nullptr;
    PaintCounter painted;
};

} // namespace talvo::bench
