#include "audio_test_support.h"

#include "talvo_native_tools/audio_recorder/media_data_reader.h"
#include "talvo_native_tools/audio_recorder/talvo_audio_recorder.h"

#include "orvel_testing/event_loop.h"
#include "orvel_utils/utils/error_text.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono;
using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::runUntil;

namespace {

const InputDevice kPipeMic{QStringLiteral("pipemic"), QStringLiteral("PipeMic")};
const InputDevice kVirtMic{QStringLiteral("virtmic"), QStringLiteral("VirtMic")};

class AudioRecorder : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTestAudioServer()) {
            GTEST_SKIP() << "needs the PulseAudio daemon of scripts/test";
        }
        recorder = TalvoAudioRecorder::create();
    }
    void TearDown() override {
        if (recorder) {
            await(recorder->dispose());
        }
    }

    QString takePath(const char* name) const { return scratchDir() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".flac"); }

    // Feeds the PCM through the pipe source and waits until the recorder has all of it.
    void feedAll(const QByteArray& pcm, qsizetype chunk = 64 * 1024, milliseconds tick = milliseconds(1)) {
        const auto before = recorder->capture().capturedSamples();
        PipeFeeder feeder(pipeMicFifo(), pcm, chunk, tick);
        feeder.start();
        ASSERT_TRUE(runUntil([&] { return recorder->capture().capturedSamples() >= before + pcm.size() / 2; },
                             seconds(20)))
            << "captured " << recorder->capture().capturedSamples() - before << " of " << pcm.size() / 2;
    }

    std::shared_ptr<TalvoAudioRecorder> recorder;
};

QString metaflac(const QString& path) {
    return QString::fromUtf8(runTool(QStringLiteral("metaflac"),
                                     {QStringLiteral("--show-sample-rate"), QStringLiteral("--show-channels"),
                                      QStringLiteral("--show-bps"), QStringLiteral("--show-total-samples"), path})
                                 .output)
        .trimmed();
}

} // namespace

TEST_F(AudioRecorder, TakeFromThePipeMicrophoneIsBitExactFlac) {
    const QString path = takePath("speech");
    await(recorder->start(path, AudioEncoder::flac, std::nullopt));
    ASSERT_TRUE(waitForSourceOutput(QStringLiteral("pipemic")));
    feedAll(speechPcm());
    EXPECT_EQ(await(recorder->stop()), std::optional<QString>(path));

    EXPECT_EQ(runTool(QStringLiteral("flac"), {QStringLiteral("-t"), QStringLiteral("-s"), path}).exitCode, 0);
    const auto samples = speechPcm().size() / 2;
    EXPECT_EQ(metaflac(path), QStringLiteral("16000\n1\n16\n%1").arg(samples));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto duration = MediaDataReader::durationOf(AudioFileType::flac, file.readAll());
    EXPECT_LE(std::abs(duration_cast<milliseconds>(duration).count() - samples * 1000 / 16000), 100);
    const QByteArray decoded = decodeFlac(path);
    EXPECT_EQ(decoded.size(), speechPcm().size());
    EXPECT_TRUE(decoded == speechPcm()) << "the decoded audio differs from the audio fed in";
}

TEST_F(AudioRecorder, LevelsRiseDuringSpeechAndStayAtTheFloorInSilence) {
    await(recorder->start(takePath("levels"), AudioEncoder::flac, kPipeMic));
    ASSERT_TRUE(waitForSourceOutput(QStringLiteral("pipemic")));
    const QByteArray silence = silencePcm(1.0);
    PipeFeeder feeder(pipeMicFifo(), silence + speechPcm(), 3200, milliseconds(100));

    struct Seen {
        qsizetype fed;
        Amplitude amplitude;
    };
    std::vector<Seen> seen;
    auto stream = recorder->streamAmplitude(milliseconds(75));
    auto subscription = stream->listen([&](const Amplitude& a) { seen.push_back({feeder.written(), a}); });
    feeder.start();
    ASSERT_TRUE(runUntil([&] { return feeder.done(); }, seconds(10)));
    runUntil([] { return false; }, milliseconds(200));
    subscription.cancel();
    await(recorder->stop());

    ASSERT_GT(seen.size(), 40u) << "one sample per 75 ms over about 4.6 s";
    double loudest = kSilenceDbfs;
    int silentTicks = 0;
    for (const auto& s : seen) {
        // A chunk of lead so that audio in flight inside the daemon cannot blur the border.
        if (s.fed + 6400 <= silence.size()) {
            EXPECT_EQ(s.amplitude.current, kSilenceDbfs) << "after " << s.fed << " bytes of silence";
            ++silentTicks;
        } else if (s.fed > silence.size() + 16000) {
            loudest = std::max(loudest, s.amplitude.current);
        }
    }
    EXPECT_GT(silentTicks, 8);
    EXPECT_GT(loudest, -30.0);
    EXPECT_GE(seen.back().amplitude.max, loudest);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end(),
                               [](const Seen& a, const Seen& b) { return a.amplitude.max < b.amplitude.max; }));
}

TEST_F(AudioRecorder, NoLevelsWhileNoTakeRuns) {
    int samples = 0;
    auto stream = recorder->streamAmplitude(milliseconds(20));
    auto subscription = stream->listen([&](const Amplitude&) { ++samples; });
    runUntil([] { return false; }, milliseconds(200));
    EXPECT_EQ(samples, 0);
}

TEST_F(AudioRecorder, ListsTheDaemonsSources) {
    const auto devices = await(recorder->listInputDevices());
    EXPECT_NE(std::find(devices.begin(), devices.end(), kPipeMic), devices.end());
    EXPECT_NE(std::find(devices.begin(), devices.end(), kVirtMic), devices.end());
    // Every capture source of the daemon; sink monitors are not microphones and stay out.
    QStringList expected;
    const auto sources = QString::fromUtf8(
        runTool(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")}).output);
    for (const auto& line : sources.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto name = line.split(QLatin1Char('\t')).value(1);
        if (!name.endsWith(QStringLiteral(".monitor"))) {
            expected.append(name);
        }
    }
    QStringList listed;
    for (const auto& device : devices) {
        listed.append(device.id);
    }
    expected.sort();
    listed.sort();
    EXPECT_EQ(listed, expected);
}

TEST_F(AudioRecorder, RecordsWhatPlaysIntoTheNullSinkFromVirtmic) {
    QProcess keepAlive;
    keepAlive.start(QStringLiteral("pacat"), {QStringLiteral("--playback"), QStringLiteral("-d"), QStringLiteral("nullsink"),
                                              QStringLiteral("--latency-msec=20"), QStringLiteral("--raw"),
                                              QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"),
                                              QStringLiteral("--channels=1"), QStringLiteral("/dev/zero")});
    ASSERT_TRUE(keepAlive.waitForStarted());
    const QString path = takePath("virtmic");
    await(recorder->start(path, AudioEncoder::flac, kVirtMic));
    auto stream = recorder->streamAmplitude(milliseconds(75));
    double loudest = kSilenceDbfs;
    auto subscription = stream->listen([&](const Amplitude& a) { loudest = std::max(loudest, a.current); });
    const auto played = runTool(QStringLiteral("paplay"), {QStringLiteral("--latency-msec=20"), QStringLiteral("-d"),
                                                           QStringLiteral("nullsink"), speechWavPath()});
    runUntil([] { return false; }, milliseconds(300));
    subscription.cancel();
    const auto stopped = await(recorder->stop());
    keepAlive.kill();
    keepAlive.waitForFinished();

    EXPECT_EQ(played.exitCode, 0);
    ASSERT_EQ(stopped, std::optional<QString>(path));
    EXPECT_GT(loudest, -30.0);
    EXPECT_EQ(runTool(QStringLiteral("flac"), {QStringLiteral("-t"), QStringLiteral("-s"), path}).exitCode, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto speechMs = speechPcm().size() / 2 * 1000 / 16000;
    EXPECT_GE(duration_cast<milliseconds>(MediaDataReader::durationOf(AudioFileType::flac, file.readAll())).count(),
              speechMs - 100);
}

TEST_F(AudioRecorder, TakeWithoutSamplesIsAValidEmptyFlac) {
    const QString path = takePath("empty");
    await(recorder->start(path, AudioEncoder::flac, kPipeMic));
    EXPECT_EQ(await(recorder->stop()), std::optional<QString>(path));
    EXPECT_EQ(runTool(QStringLiteral("flac"), {QStringLiteral("-t"), QStringLiteral("-s"), path}).exitCode, 0);
    EXPECT_EQ(metaflac(path), QStringLiteral("16000\n1\n16\n0"));
}

TEST_F(AudioRecorder, TakeFilesAreOwnerOnlyAlsoWhenOverwritingALaxerFile) {
    const auto othersMayAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                 QFileDevice::WriteOther;
    const QString fresh = takePath("owner-only");
    const QString overwritten = takePath("owner-only-old");
    QFile old(overwritten);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    ASSERT_TRUE(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                   QFileDevice::ReadOther));
    for (const QString& path : {fresh, overwritten}) {
        await(recorder->start(path, AudioEncoder::flac, kPipeMic));
        EXPECT_EQ(QFile::permissions(path) & othersMayAccess, QFileDevice::Permissions()) << path.toStdString();
        EXPECT_EQ(await(recorder->stop()), std::optional<QString>(path));
        EXPECT_EQ(QFile::permissions(path) & othersMayAccess, QFileDevice::Permissions()) << path.toStdString();
    }
}

TEST_F(AudioRecorder, UnknownDeviceFailsWithItsIdAndWritesNoFile) {
    const QString path = takePath("unknown");
    try {
        await(recorder->start(path, AudioEncoder::flac, InputDevice{QStringLiteral("no-such-mic"), QStringLiteral("X")}));
        ADD_FAILURE() << "started on a device that does not exist";
    } catch (const orvel::Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Audio input device not found: no-such-mic"));
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(recorder->capture().isRecording());
}

TEST_F(AudioRecorder, UnwritableFileFailsTheStartAndLeavesTheDeviceFree) {
    const QString path = scratchDir() + QStringLiteral("/no/such/folder/take.flac");
    try {
        await(recorder->start(path, AudioEncoder::flac, kPipeMic));
        ADD_FAILURE() << "started into a file that cannot exist";
    } catch (const orvel::Exception& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Could not open the recording file ") + path))
            << error.message().toStdString();
    }
    EXPECT_FALSE(recorder->capture().isRecording());
    const QString next = takePath("after-unwritable");
    await(recorder->start(next, AudioEncoder::flac, kPipeMic));
    EXPECT_EQ(await(recorder->stop()), std::optional<QString>(next));
}

TEST_F(AudioRecorder, SecondStartDuringATakeFailsAndKeepsTheFirst) {
    const QString path = takePath("first");
    await(recorder->start(path, AudioEncoder::flac, kPipeMic));
    EXPECT_THROW(await(recorder->start(takePath("second"), AudioEncoder::flac, kPipeMic)), orvel::Exception);
    EXPECT_EQ(await(recorder->stop()), std::optional<QString>(path));
}

TEST_F(AudioRecorder, PreWarmedStartRecordsTheSameBitExactAudio) {
    EXPECT_TRUE(await(recorder->preWarm(kPipeMic)));
    EXPECT_TRUE(recorder->capture().isPrepared());
    for (const char* name : {"warm-1", "warm-2"}) {
        const QString path = takePath(name);
        await(recorder->start(path, AudioEncoder::flac, kPipeMic));
        ASSERT_TRUE(waitForSourceOutput(QStringLiteral("pipemic")));
        feedAll(speechPcm());
        EXPECT_EQ(await(recorder->stop()), std::optional<QString>(path));
        EXPECT_TRUE(decodeFlac(path) == speechPcm()) << name;
        EXPECT_TRUE(recorder->capture().isPrepared()) << "stays warm between takes";
    }
}

TEST_F(AudioRecorder, DeviceThatDisappearsPausesTheTakeAndStopKeepsWhatWasCaptured) {
    TestMicrophone microphone(QStringLiteral("gonemic"), TestMicrophone::Kind::pipe);
    ASSERT_TRUE(microphone.plugged());
    const InputDevice gone{microphone.name(), QString()};
    ASSERT_TRUE(runUntil([&] {
        const auto devices = await(recorder->listInputDevices());
        return std::any_of(devices.begin(), devices.end(), [&](const InputDevice& d) { return d.id == gone.id; });
    }));

    const QString path = takePath("gone");
    await(recorder->start(path, AudioEncoder::flac, gone));
    ASSERT_TRUE(waitForSourceOutput(gone.id));
    const QByteArray half = speechPcm().left(16000);
    {
        PipeFeeder feeder(microphone.fifo(), half, 64 * 1024, milliseconds(1));
        feeder.start();
        ASSERT_TRUE(runUntil([&] { return recorder->capture().capturedSamples() >= 8000u; }));
    }
    ASSERT_TRUE(microphone.unplug());
    ASSERT_TRUE(runUntil([&] { return recorder->capture().isInterrupted(); }));

    EXPECT_EQ(await(recorder->stop()), std::optional<QString>(path));
    EXPECT_EQ(runTool(QStringLiteral("flac"), {QStringLiteral("-t"), QStringLiteral("-s"), path}).exitCode, 0);
    EXPECT_TRUE(decodeFlac(path) == half);
    // The next take on a present device works as usual.
    await(recorder->start(takePath("after-gone"), AudioEncoder::flac, kPipeMic));
    EXPECT_TRUE(await(recorder->stop()).has_value());
}

TEST_F(AudioRecorder, ResetGivesAFreshRecorderAndCompletesARunningTake) {
    const QString path = takePath("reset");
    await(recorder->start(path, AudioEncoder::flac, kPipeMic));
    await(recorder->reset());
    EXPECT_FALSE(recorder->capture().isRecording());
    EXPECT_EQ(runTool(QStringLiteral("flac"), {QStringLiteral("-t"), QStringLiteral("-s"), path}).exitCode, 0);
    EXPECT_EQ(await(recorder->stop()), std::nullopt);
}

// Run by CTest with PULSE_SERVER pointing nowhere: the machine has no input at all.
TEST(NoAudioServer, StartFailsClearlyAndTheListIsEmpty) {
    if (qEnvironmentVariable("TALVO_EXPECT_NO_AUDIO") != QStringLiteral("1")) {
        GTEST_SKIP() << "runs as its own CTest entry";
    }
    auto recorder = TalvoAudioRecorder::create();
    EXPECT_TRUE(await(recorder->listInputDevices()).isEmpty());
    try {
        await(recorder->start(scratchDir() + QStringLiteral("/none.flac"), AudioEncoder::flac, std::nullopt));
        ADD_FAILURE() << "started without any input";
    } catch (const orvel::Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No audio input device is available"));
    }
    EXPECT_THROW(await(recorder->preWarm(std::nullopt)), orvel::Exception);
}
