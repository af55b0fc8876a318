// How long a press of the SpeechMike's record button takes from the moment its report reaches the plugin's
// platform thread until dictation is asked to start: the plugin's channel, our decoding, the button logic.
// The report is handed to the plugin's (scripted) back end on the platform thread, as the reader thread
// hands a real one over.
#include "talvo_app/blocs/hid/hid_bloc.h"

#include "fake_native.h"

#include "talvo_native_tools/plugin_host/native_plugin_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace talvo;

// Notes the time of each start request.
class StartClock : public DictationTrigger {
public:
    QCoro::Task<> startRecording() override {
        startedAt = clock.nsecsElapsed();
        recording = true;
        if (waiting) waiting->quit();
        co_return;
    }
    QCoro::Task<> stopRecording(bool) override {
        recording = false;
        if (waiting) waiting->quit();
        co_return;
    }
    bool recordingActive() const override { return recording; }

    QElapsedTimer clock;
    qint64 startedAt = -1;
    bool recording = false;
    QEventLoop* waiting = nullptr;
};

// Sleeps in the event loop, as the application does between events, until the dictation is asked for
// something (or a while has passed).
void waitFor(StartClock& dictation, int timeoutMs) {
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    dictation.waiting = &loop;
    loop.exec();
    dictation.waiting = nullptr;
}

void send(const std::vector<std::uint8_t>& bytes) {
    talvo_fake_native_send_report(2321, 3100, bytes.data(), bytes.size());
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    if (!NativePluginHost::instance().load(QStringLiteral(TALVO_FAKE_PLUGIN_PATH))) return 1;
    talvo_fake_native_reset();
    talvo_fake_native_add_device(2321, 3100);

    auto dictation = std::make_shared<StartClock>();
    dictation->clock.start();
    auto bloc = HidBloc::create(dictation, nullptr);
    waitFor(*dictation, 500); // the device list arrives and the report stream opens
    if (!bloc->connectedSupportedDevice().value()) return 1;

    const std::vector<std::uint8_t> record{128, 0, 0, 0, 0, 0, 0, 0, 1}, nothing{128, 0, 0, 0, 0, 0, 0, 0, 0};
    constexpr int kPresses = 300;
    std::vector<double> millis;
    for (int i = 0; i < kPresses; ++i) {
        dictation->startedAt = -1;
        const qint64 sentAt = dictation->clock.nsecsElapsed();
        send(record);
        waitFor(*dictation, 5000);
        if (dictation->startedAt < 0) {
            std::fprintf(stderr, "press %d never started dictation\n", i);
            return 1;
        }
        millis.push_back(static_cast<double>(dictation->startedAt - sentAt) / 1e6);
        send(nothing);
        waitFor(*dictation, 5000);
    }
    std::printf("SpeechMike report on the platform thread -> dictation start request, %d presses\n", kPresses);
    std::printf("  median %.3f ms, p95 %.3f ms, max %.3f ms (target < 5 ms)\n", percentile(millis, 0.5),
                percentile(millis, 0.95), percentile(millis, 1.0));
    return 0;
}
