// The longest stall of the UI thread during a clipboard paste whose target never fetches the text: the
// paste then waits its whole fetch bound (1.5 s) before it puts the previous text back. Goal: under 16 ms,
// one frame. The reference is the same meter over an idle stretch of the same length, in the same run:
// what the event loop's own timer jitter and the machine's load give without any paste.
// The real plugin library is loaded through the application's plugin host, as the application loads it.
// Run with benchmarks/clipboard_paste/run.sh (an Xvfb display of its own).
#include "desktop_autopaste/desktop_autopaste.h"
#include "talvo_native_tools/plugin_host/native_plugin_host.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A window of another X client that has the keyboard focus and never reads its events: the paste's
// Ctrl+V reaches it and nothing ever asks for the clipboard.
class DeafTarget {
public:
    DeafTarget() : display(XOpenDisplay(nullptr)) {
        if (!display)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
        XSelectInput(display, window, StructureNotifyMask);
        XMapWindow(display, window);
        XEvent event;
        do
            XNextEvent(display, &event);
        while (event.type != MapNotify);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
    }
    ~DeafTarget() {
        if (display)
            XCloseDisplay(display);
    }
    bool ready() const { return display != nullptr; }

private:
    Display* display = nullptr;
    Window window = 0;
};

// The longest time between two turns of the UI thread's event loop while `running` holds, from a 1 ms
// precise timer.
struct StallMeter {
    double longestMs = 0;
    QElapsedTimer clock;
    qint64 lastNs = 0;
    QTimer timer;
    StallMeter() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        longestMs = 0;
        clock.start();
        lastNs = 0;
        timer.start();
    }
    void tick() {
        const qint64 now = clock.nsecsElapsed();
        longestMs = std::max(longestMs, (now - lastNs) / 1e6);
        lastNs = now;
    }
    double stop() {
        tick();
        timer.stop();
        return longestMs;
    }
};

QCoro::Task<> pasteOnce(talvo::DesktopAutopaste& autopaste, bool* result, bool* done) {
    *result = co_await autopaste.pasteIntoCursorViaClipboard(QStringLiteral("a dictation nobody fetches"));
    *done = true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (!talvo::NativePluginHost::instance().load(QStringLiteral(TALVO_PLUGIN_PATH))) {
        std::fprintf(stderr, "the plugin library did not load\n");
        return 1;
    }
    DeafTarget target;
    if (!target.ready()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    talvo::DesktopAutopaste autopaste;
    StallMeter meter;
    std::vector<double> pasteStalls, idleStalls, pasteDurations;
    for (int i = 0; i < runs; ++i) {
        bool result = false, done = false;
        QElapsedTimer took;
        took.start();
        meter.start();
        auto task = pasteOnce(autopaste, &result, &done);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        pasteStalls.push_back(meter.stop());
        const qint64 durationMs = took.elapsed();
        pasteDurations.push_back(static_cast<double>(durationMs));

        // The reference: the same meter, nothing but the timer, for as long as the paste took.
        meter.start();
        QEventLoop idle;
        QTimer::singleShot(static_cast<int>(durationMs), &idle, &QEventLoop::quit);
        idle.exec();
        idleStalls.push_back(meter.stop());
        std::printf("run %d: paste answered %s after %lld ms; longest UI stall %.2f ms during the paste, "
                    "%.2f ms idle\n",
                    i + 1, result ? "true" : "false", static_cast<long long>(durationMs), pasteStalls.back(),
                    idleStalls.back());
        std::fflush(stdout);
    }
    std::printf("longest UI-thread stall during a paste nobody fetches: median %.2f ms, worst %.2f ms "
                "(idle reference: median %.2f ms, worst %.2f ms; paste took median %.0f ms; goal < 16 ms)\n",
                median(pasteStalls), *std::max_element(pasteStalls.begin(), pasteStalls.end()),
                median(idleStalls), *std::max_element(idleStalls.begin(), idleStalls.end()),
                median(pasteDurations));
    talvo::NativePluginHost::instance().shutdown();
    return 0;
}
