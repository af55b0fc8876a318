// Scrolling the history list of 10,000 and 100,000 takes with the wheel and by dragging the scroll bar's
// handle. A frame is one input event handled until the list has repainted and nothing more is due; the
// cases print the median and the longest frame (wall clock, all of it on the UI thread: every take is
// loaded before the first frame). The reference scrolls a plain QListView of uniform rows with the same
// texts, in a window of the same size, the same way in the same run.
#include "history_ui_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace talvo;
using namespace talvo::bench;

namespace {

constexpr int wheelFrames = 150;
constexpr int dragStep = 3;

// The plain list: the same texts, rows of one height, in a window of the same size.
struct PlainList {
    explicit PlainList(int takes) {
        QStringList texts;
        texts.reserve(takes);
        for (int i = 0; i < takes; ++i) {
            texts << QStringLiteral("Dictated sentence number %1 for the history list.").arg(i);
        }
        model.setStringList(texts);
        window.resize(450, 700);
        auto layout = new QVBoxLayout(&window);
        view = new QListView(&window);
        view->setUniformItemSizes(true);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setModel(&model);
        layout->addWidget(view);
        view->viewport()->installEventFilter(&painted);
        window.show();
        settle();
        view->scrollToBottom();
        settle();
    }
    QStringListModel model;
    QWidget window;
    QListView* view = nullptr;
    PaintCounter painted;
};

// Handles one input event until the list has repainted; returns the frame's milliseconds.
double frame(QAbstractScrollArea* list, PaintCounter& painted, const std::function<void()>& input) {
    const int before = painted.paints;
    const int value = list->verticalScrollBar()->value();
    QElapsedTimer timer;
    timer.start();
    input();
    settle();
    if (list->verticalScrollBar()->value() != value) {
        waitUntil([&] { return painted.paints > before; });
        settle();
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

std::vector<double> wheelUp(QAbstractScrollArea* list, PaintCounter& painted) {
    QWidget* viewport = list->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    std::vector<double> frames;
    for (int i = 0; i < wheelFrames; ++i) {
        frames.push_back(frame(list, painted, [&] {
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
        }));
    }
    return frames;
}

QRect handleOf(QScrollBar* bar) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
}

// Grabs the handle at the bottom and drags it all the way up, a few pixels per frame.
std::vector<double> dragToTop(QAbstractScrollArea* list, PaintCounter& painted) {
    QScrollBar* bar = list->verticalScrollBar();
    QPoint at = handleOf(bar).center();
    auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(bar->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    std::vector<double> frames;
    while (at.y() > 0 && bar->value() > bar->minimum()) {
        at.ry() -= dragStep;
        frames.push_back(
            frame(list, painted, [&] { send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton); }));
    }
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    settle();
    return frames;
}

void report(benchmark::State& state, std::vector<double>& frames) {
    std::sort(frames.begin(), frames.end());
    const double median = frames.empty() ? 0 : frames[frames.size() / 2];
    const double longest = frames.empty() ? 0 : frames.back();
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames.size()));
    state.counters["median_frame_ms"] = benchmark::Counter(median);
    state.counters["longest_frame_ms"] = benchmark::Counter(longest);
    state.counters["frames_over_16ms"] = benchmark::Counter(static_cast<double>(
        std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.0; })));
}

enum class Gesture { wheel, drag };

// Each iteration opens the list at the newest take and scrolls it once; the frames of all iterations
// are pooled for the median and the longest.
template <typename Shown>
void scroll(benchmark::State& state, Gesture gesture, const std::function<std::unique_ptr<Shown>(int)>& open,
            const std::function<QAbstractScrollArea*(Shown&)> list) {
    std::vector<double> all;
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = open(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        std::vector<double> frames = gesture == Gesture::wheel ? wheelUp(list(*shown), shown->painted)
                                                               : dragToTop(list(*shown), shown->painted);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        all.insert(all.end(), frames.begin(), frames.end());
        state.PauseTiming();
        shown.reset();
        settle();
        state.ResumeTiming();
    }
    report(state, all);
}

std::unique_ptr<ShownHistory> openHistory(int takes) {
    return std::make_unique<ShownHistory>(takes);
}
QAbstractScrollArea* historyView(ShownHistory& shown) {
    return shown.list->view();
}
std::unique_ptr<PlainList> openPlain(int takes) {
    return std::make_unique<PlainList>(takes);
}
QAbstractScrollArea* plainView(PlainList& shown) {
    return shown.view;
}

void BM_WheelScrollHistoryList(benchmark::State& state) {
    scroll<ShownHistory>(state, Gesture::wheel, openHistory, historyView);
}
void BM_WheelScrollPlainListReference(benchmark::State& state) {
    scroll<PlainList>(state, Gesture::wheel, openPlain, plainView);
}
void BM_DragScrollHistoryList(benchmark::State& state) {
    scroll<ShownHistory>(state, Gesture::drag, openHistory, historyView);
}
void BM_DragScrollPlainListReference(benchmark::State& state) {
    scroll<PlainList>(state, Gesture::drag, openPlain, plainView);
}

} // namespace

#define TALVO_SCROLL_CASE(name)                                                                              \
    BENCHMARK(name)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2)
TALVO_SCROLL_CASE(BM_WheelScrollHistoryList);
TALVO_SCROLL_CASE(BM_WheelScrollPlainListReference);
TALVO_SCROLL_CASE(BM_DragScrollHistoryList);
TALVO_SCROLL_CASE(BM_DragScrollPlainListReference);
