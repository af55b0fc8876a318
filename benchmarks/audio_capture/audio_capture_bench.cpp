// Numbers for the capture path: start latency (cold and pre-warmed), CPU share while recording, memory
// over a long take fed as fast as the pipe source allows, and FLAC encoding speed beside the flac tool.
#include "audio_test_support.h"

#include "talvo_native_tools/audio_recorder/audio_capture.h"
#include "talvo_native_tools/audio_recorder/flac_file_writer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace std::chrono;
using namespace talvo;
using namespace talvo::testing;

namespace {

const InputDevice kPipeMic{QStringLiteral("pipemic"), QStringLiteral("PipeMic")};
// 16-bit mono samples at 16 kHz: 16000 samples × 2 bytes. The 16000.0 divisors below turn sample
// counts into seconds at the same rate.
constexpr qsizetype kBytesPerSecond = 32000;

// Runs the event loop for a while without polling anything (polling would be counted as CPU).
void idle(milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    // The single-shot timer quits the loop after `span`. Until then only the events that arrive
    // are handled.
    loop.exec();
}

// Runs the event loop in 1 ms slices until `until` holds or `limit` has passed. It returns without
// saying which of the two happened, so callers that care check the condition again. The predicate
// is checked before the first slice, so a condition that already holds returns at once.
void spin(const std::function<bool()>& until, milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (!until() && timer.elapsed() < limit.count()) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// CPU time of all the process's threads. The differences below, divided by wall time, give a share
// of one core, which can exceed 100 % when several threads are busy.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double rssMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    statm.open(QIODevice::ReadOnly);
    const auto fields = statm.readAll().split(' ');
    // The second field of statm is the resident page count, which is turned into bytes with the
    // page size. If the file cannot be read, the missing field reads as 0.
    return static_cast<double>(fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Repeats the speech clip until at least `seconds` × 32000 bytes are there, then cuts to exactly
// that size. For example, 5 s gives 160000 bytes.
QByteArray loopedSpeech(double seconds) {
    QByteArray pcm;
    const auto size = static_cast<qsizetype>(seconds * kBytesPerSecond);
    while (pcm.size() < size) {
        pcm += speechPcm();
    }
    pcm.truncate(size);
    return pcm;
}

// Milliseconds from `start` to the first block of samples; the microphone is fed in real time.
double startLatency(AudioCapture& capture, const QString& path) {
    QElapsedTimer timer;
    // A value of -1 means no samples yet, and it is still -1 on return if none arrived within 3 s.
    double firstMs = -1;
    auto connection = QObject::connect(&capture, &AudioCapture::samplesCaptured, [&] {
        if (firstMs < 0) {
            firstMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        }
    });
    // The timer starts before `start`, so the latency includes start's own work.
    timer.start();
    capture.start(path, kPipeMic);
    spin([&] { return firstMs >= 0; }, seconds(3));
    // Disconnected before returning because the lambda captures `firstMs` and `timer` by
    // reference. A later emission must not reach them.
    QObject::disconnect(connection);
    capture.stop();
    return firstMs;
}

void printStats(const char* name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // The median is the element at size / 2 of the sorted copy. For 15 runs that is index 7, and
    // for an even count it is the upper middle value.
    std::printf("%-34s median %7.1f ms   min %7.1f ms   max %7.1f ms   (n=%zu)\n", name, values[values.size() / 2],
                values.front(), values.back(), values.size());
}

void benchStartLatency(const QString& dir) {
    // 320 bytes every 10 ms is 32000 bytes per second, which is real time. The total is 120 s of
    // audio, enough for all 30 runs.
    PipeFeeder realtime(pipeMicFifo(), loopedSpeech(5), 320, milliseconds(10), 120 * kBytesPerSecond);
    realtime.start();
    constexpr int kRuns = 15;
    std::vector<double> cold;
    for (int i = 0; i < kRuns; ++i) {
        // A fresh capture each run, so every start opens the device itself.
        AudioCapture capture;
        cold.push_back(startLatency(capture, dir + QStringLiteral("/cold.flac")));
    }
    std::vector<double> warm;
    AudioCapture capture;
    // One capture prepared ahead. The 200 ms spin lets the prepared stream settle before the first
    // timed start.
    capture.prepare(kPipeMic);
    spin([] { return false; }, milliseconds(200));
    for (int i = 0; i < kRuns; ++i) {
        warm.push_back(startLatency(capture, dir + QStringLiteral("/warm.flac")));
        // A 50 ms pause between runs, so each start meets a capture that has been stopped for a
        // while.
        spin([] { return false; }, milliseconds(50));
    }
    std::printf("Start latency, start -> first captured sample (microphone fed in 10 ms chunks):\n");
    printStats("  cold (device opened by start)", cold);
    printStats("  pre-warmed (stream resumed)", warm);
}

// The microphone is fed in real time by a child process, so the CPU time of this process is the
// recording's alone (the Qt audio thread, reading, level metering and encoding).
void benchCpu(const QString& dir) {
    constexpr auto kSpan = seconds(10);
    QElapsedTimer wall;
    double cpu = cpuSeconds();
    wall.start();
    idle(kSpan);
    // The idle baseline is taken first, over the same 10 s span, so the same process's share
    // without recording can be printed beside the recording share.
    const double baseline = (cpuSeconds() - cpu) / (static_cast<double>(wall.nsecsElapsed()) / 1e9) * 100.0;

    AudioCapture capture;
    capture.start(dir + QStringLiteral("/cpu.flac"), kPipeMic);
    QProcess feeder;
    // The child is this same binary in feeding mode for 12 s: 1 s of warm-up plus the 10 s
    // measured, with slack. The feeding CPU time therefore falls to the child.
    feeder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--feed-realtime"), QStringLiteral("12")});
    feeder.waitForStarted();
    idle(seconds(1));
    cpu = cpuSeconds();
    wall.restart();
    idle(kSpan);
    const double recording = (cpuSeconds() - cpu) / (static_cast<double>(wall.nsecsElapsed()) / 1e9) * 100.0;
    feeder.waitForFinished();
    // Read before `stop` and turned into seconds at 16 kHz.
    const auto samples = capture.capturedSamples();
    capture.stop();
    std::printf("CPU share of one core while recording real-time audio (%.1f s captured, 10 s measured):\n",
                static_cast<double>(samples) / 16000.0);
    std::printf("  recording process %5.2f %%   the same process idle %5.2f %%\n", recording, baseline);
}

// Child mode: feeds the microphone FIFO in real time for the given seconds.
int feedRealtime(int seconds) {
    PipeFeeder feed(pipeMicFifo(), loopedSpeech(5), 320, milliseconds(10), seconds * kBytesPerSecond);
    feed.start();
    // Gives the feed 5 s beyond its length. The exit code tells the parent whether everything was
    // written.
    spin([&] { return feed.done(); }, std::chrono::seconds(seconds + 5));
    return feed.done() ? 0 : 1;
}

void benchLongTake(const QString& dir, int minutes) {
    const QString path = dir + QStringLiteral("/long.flac");
    AudioCapture capture;
    capture.start(path, kPipeMic);
    const QByteArray minute = loopedSpeech(60);
    // 64 KiB every 20 ms is about 100 times real time: as fast as the daemon passes audio on without
    // dropping any (unpaced, its buffers overflow and samples are lost before they reach us).
    const std::uint64_t start = capture.capturedSamples();
    PipeFeeder feed(pipeMicFifo(), minute, 64 * 1024, milliseconds(20), minute.size() * minutes);
    // rss[0] is taken before feeding. Each later entry is taken once one more minute of samples
    // has been captured, so rss.size() − 1 is the number of minutes done.
    std::vector<double> rss{rssMiB()};
    QElapsedTimer wall;
    wall.start();
    feed.start();
    const std::uint64_t samplesPerMinute = 16000ULL * 60;
    while (rss.size() <= static_cast<std::size_t>(minutes) && wall.elapsed() < 20 * 60 * 1000) {
        // The threshold for the next reading is start + 960000 × rss.size(). With one entry, the
        // loop waits for the first minute's 960000 samples.
        const auto next = start + samplesPerMinute * rss.size();
        spin([&] { return capture.capturedSamples() >= next; }, seconds(60));
        // A minute that does not arrive within 60 s ends the take early, and `done` then reports
        // fewer minutes.
        if (capture.capturedSamples() < next) {
            break;
        }
        rss.push_back(rssMiB());
    }
    const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
    const auto captured = capture.capturedSamples() - start;
    capture.stop();
    const int done = static_cast<int>(rss.size()) - 1;
    std::printf("Long take: %d of %d simulated minutes captured in %.1f s (%.0fx real time), file %.1f MiB\n", done,
                minutes, seconds, static_cast<double>(captured) / 16000.0 / seconds,
                static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0));
    // Growth is measured from minute 1 on, so at least two minutes are needed. With 30 minutes,
    // the growth rss.back() − rss[1] is divided by 29.
    if (done >= 2) {
        std::printf("  RSS before %.1f MiB, after minute 1 %.1f MiB, at the end %.1f MiB, max %.1f MiB\n", rss[0],
                    rss[1], rss.back(), *std::max_element(rss.begin(), rss.end()));
        std::printf("  growth after the first minute: %.1f KiB per simulated minute (%.2f MiB in total)\n",
                    (rss.back() - rss[1]) * 1024.0 / (done - 1), rss.back() - rss[1]);
    }
}

void benchEncoding(const QString& dir) {
    constexpr double kSeconds = 600;
    const QByteArray pcm = loopedSpeech(kSeconds);
    const QString raw = dir + QStringLiteral("/encode.raw");
    QFile file(raw);
    // The raw file is written before the timer starts, so the flac tool reads the same samples and
    // neither timing includes this write.
    file.open(QIODevice::WriteOnly);
    file.write(pcm);
    file.close();

    QElapsedTimer timer;
    timer.start();
    {
        // The writer lives in this scope, so its destruction is timed along with `finish`.
        FlacFileWriter writer(dir + QStringLiteral("/ours.flac"));
        const auto* samples = reinterpret_cast<const std::int16_t*>(pcm.constData());
        const std::size_t total = static_cast<std::size_t>(pcm.size() / 2);
        // Blocks of the size the audio source hands over (about 20 ms).
        for (std::size_t at = 0; at < total; at += 320) {
            // `min` shortens the last block when the sample count is not a multiple of 320.
            writer.write(samples + at, std::min<std::size_t>(320, total - at));
        }
        writer.finish();
    }
    const double ours = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    // The raw options describe the PCM written above: little-endian, signed, mono, 16 bits, 16
    // kHz. `-f` overwrites an earlier output. The tool's time includes starting its process.
    runTool(QStringLiteral("flac"), {QStringLiteral("-5"), QStringLiteral("-s"), QStringLiteral("-f"),
                                     QStringLiteral("--force-raw-format"), QStringLiteral("--endian=little"),
                                     QStringLiteral("--sign=signed"), QStringLiteral("--channels=1"),
                                     QStringLiteral("--bps=16"), QStringLiteral("--sample-rate=16000"),
                                     QStringLiteral("-o"), dir + QStringLiteral("/tool.flac"), raw});
    const double tool = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    // RTF is encoding seconds per second of audio. A ratio above 1 means ours took longer than the
    // tool.
    std::printf("FLAC encoding of %.0f s of speech (level 5): ours RTF %.4f (%.0fx real time), flac tool RTF %.4f "
                "(%.0fx), ratio %.2f; sizes %.2f vs %.2f MiB\n",
                kSeconds, ours / kSeconds, kSeconds / ours, tool / kSeconds, kSeconds / tool, ours / tool,
                static_cast<double>(QFileInfo(dir + QStringLiteral("/ours.flac")).size()) / 1048576.0,
                static_cast<double>(QFileInfo(dir + QStringLiteral("/tool.flac")).size()) / 1048576.0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The first argument is the long take's length in minutes, at least 3, with 30 by default.
    const int minutes = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
    if (!haveTestAudioServer()) {
        std::fprintf(stderr, "TALVO_PIPE_MIC_FIFO is not set: run benchmarks/audio_capture/run.sh\n");
        return 2;
    }
    // Child mode used by benchCpu. The environment check above applies to it too.
    if (argc > 2 && QByteArray(argv[1]) == "--feed-realtime") {
        return feedRealtime(std::atoi(argv[2]));
    }
    const QString dir = scratchDir();
    // Line buffering makes each result appear as soon as it is printed, while the longer
    // benchmarks still run.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    benchCpu(dir);
    benchStartLatency(dir);
    benchEncoding(dir);
    benchLongTake(dir, minutes);
    return 0;
}
