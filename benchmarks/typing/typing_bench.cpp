// Typing through XTest into a focused Qt field (in this process) and a focused Tk field (a wish process) on
// this X display: characters per second for each sample text, from the call until the field holds the
// whole text, minimum and median over the rounds, beside plain ASCII typed into the same field in the same
// run. Where the typing's own time went is shown for the median round: the number of batches, and the
// milliseconds spent remapping spare keys, waiting for the focused client to take a remap, sending the
// strokes, and waiting for the client to handle them. A sample that does not arrive exactly is reported.
#include "typing_samples.h"

#include "tk_field.h"
#include "x11/x_auto_paste.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <future>

using namespace talvo::bench;
using namespace talvo_native_tools::linux_x11;
using namespace std::chrono_literals;

namespace {

struct Round {
    double rate = 0;
    XKeyInjector::Times times;
};

double ms(std::chrono::nanoseconds d) {
    return static_cast<double>(d.count()) / 1e6;
}

// Types every sample `rounds` times with `typeInto` (which answers whether the field then held exactly the
// sample, and the seconds from the call until it did) and prints one line per sample.
void measure(const char* fieldName, int rounds, XAutoPaste& paste,
             const std::function<bool(const std::string&, double&)>& typeInto) {
    double asciiMedian = 0;
    for (const TypingSample& sample : typingSamples()) {
        const auto chars = QString::fromUtf8(sample.utf8.c_str()).size();
        std::vector<Round> done;
        bool exact = true;
        for (int round = 0; round < rounds; ++round) {
            double seconds = 0;
            exact = typeInto(sample.utf8, seconds) && exact;
            done.push_back({static_cast<double>(chars) / seconds, paste.lastTypingTimes()});
        }
        std::sort(done.begin(), done.end(), [](const Round& a, const Round& b) { return a.rate < b.rate; });
        const Round& median = done[done.size() / 2];
        if (asciiMedian == 0)
            asciiMedian = median.rate;
        const XKeyInjector::Times& t = median.times;
        std::printf("%-3s %-18s %5lld %8.0f %8.0f %7.2fx %5s %7zu %6.1f %6.1f %6.1f %6.1f %6.1f\n", fieldName,
                    sample.language, static_cast<long long>(chars), done.front().rate, median.rate,
                    median.rate / asciiMedian, exact ? "yes" : "NO", t.batches, ms(t.remap),
                    ms(t.beforeBatch), ms(t.strokes), ms(t.afterBatch), ms(t.total));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    XAutoPaste paste;
    std::printf("%-3s %-18s %5s %8s %8s %8s %5s %7s %6s %6s %6s %6s %6s\n", "", "text", "chars", "min/s",
                "median/s", "x ASCII", "exact", "batches", "remap", "wait", "keys", "wait", "total");
    std::printf("%-3s %-18s %5s %8s %8s %8s %5s %7s %6s %6s %6s %6s %6s\n", "", "", "", "", "", "(median)",
                "", "", "ms", "remap", "ms", "keys", "ms");

    {
        QPlainTextEdit field;
        field.resize(600, 400);
        field.show();
        field.activateWindow();
        field.setFocus();
        if (!QTest::qWaitForWindowActive(&field)) {
            std::fprintf(stderr, "typing_bench: the Qt field did not get the focus\n");
            return 1;
        }
        measure("Qt", rounds, paste, [&](const std::string& utf8, double& seconds) {
            const QString expected = QString::fromStdString(utf8);
            field.clear();
            // The last round's restored keymap is taken up (Qt reloads it) before the clock starts, as it
            // is between two dictations.
            QTest::qWait(50);
            QElapsedTimer timer;
            timer.start();
            auto typed = std::async(std::launch::async, [&] { return paste.typeText(utf8); });
            // The field is in this process: its event loop runs while the other thread types.
            while (typed.wait_for(0ms) != std::future_status::ready ||
                   field.toPlainText().size() < expected.size()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                if (timer.elapsed() > 60000)
                    break;
            }
            seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
            return typed.get() && field.toPlainText() == expected;
        });
    }

    TkField field;
    if (!field.ready) {
        std::fprintf(stderr, "typing_bench: the Tk field did not start or get the focus\n");
        return 1;
    }
    measure("Tk", rounds, paste, [&](const std::string& utf8, double& seconds) {
        const QString expected = QString::fromStdString(utf8);
        if (!field.clear().isEmpty())
            return false;
        QTest::qWait(50);
        QElapsedTimer timer;
        timer.start();
        const bool typed = paste.typeText(utf8);
        QString text;
        while ((text = field.text()).size() < expected.size() && timer.elapsed() < 60000) {
        }
        seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        return typed && text == expected;
    });
    return 0;
}
