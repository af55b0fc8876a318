// Typing through XTest into a focused Qt field on this X display: characters per second for each sample
// text, from the call until the field holds the whole text, beside plain ASCII typed in the same run.
// A sample that does not arrive exactly is reported as such.
#include "typing_samples.h"

#include "x11/x_auto_paste.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdio>
#include <future>

using namespace talvo::bench;
using namespace std::chrono_literals;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QPlainTextEdit field;
    field.resize(600, 400);
    field.show();
    field.activateWindow();
    field.setFocus();
    if (!QTest::qWaitForWindowActive(&field)) {
        std::fprintf(stderr, "typing_bench: the field did not get the focus\n");
        return 1;
    }
    talvo_native_tools::linux_x11::XAutoPaste paste;
    double asciiRate = 0;
    std::printf("%-20s %8s %12s %10s %8s\n", "text", "chars", "chars/s", "x ASCII", "exact");
    for (const TypingSample& sample : typingSamples()) {
        const QString expected = QString::fromUtf8(sample.utf8.c_str());
        double best = 0;
        bool exact = true;
        for (int round = 0; round < rounds; ++round) {
            field.clear();
            QElapsedTimer timer;
            timer.start();
            auto typed = std::async(std::launch::async, [&] { return paste.typeText(sample.utf8); });
            // The field is in this process: its event loop runs while the other thread types.
            while (typed.wait_for(0ms) != std::future_status::ready ||
                   field.toPlainText().size() < expected.size()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                if (timer.elapsed() > 60000)
                    break;
            }
            const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
            exact = exact && typed.get() && field.toPlainText() == expected;
            best = std::max(best, static_cast<double>(expected.size()) / seconds);
        }
        if (asciiRate == 0)
            asciiRate = best;
        std::printf("%-20s %8lld %12.0f %9.2fx %8s\n", sample.language,
                    static_cast<long long>(expected.size()), best, best / asciiRate, exact ? "yes" : "NO");
        std::fflush(stdout);
    }
    return 0;
}
