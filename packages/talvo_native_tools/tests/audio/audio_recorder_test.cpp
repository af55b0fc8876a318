/*
 * Drives a TalvoAudioRecorder against the test PulseAudio daemon (under Wine, through the Linux
 * side) and checks what it writes and reports. Most tests start a take into a FLAC file in the
 * scratch directory, push known PCM into the pipe microphone with PipeFeeder, stop, and then check
 * the file with the reference flac and metaflac tools. The fixture makes one recorder per test,
 * maps the two daemon sources to the recorder's devices, and disposes the recorder afterwards.
 * Level tests also subscribe to the amplitude stream while audio flows. One test without the
 * fixture checks the behaviour when there is no audio server at all.
 */
#include "audio_test_support.h"

#include "talvo_native_tools/audio_recorder/media_data_reader.h"
#include "talvo_native_tools/audio_recorder/talvo_audio_recorder.h"

#include "orvel_testing/event_loop.h"
#include "orvel_utils/utils/error_text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono;
using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::runUntil;

namespace {

// Sources the test daemon provides, each given as id and label; deviceFor turns them into what the
// recorder lists on this platform.
const InputDevice kPipeMic{QStringLiteral("pipemic"), QStringLiteral("PipeMic")};
const InputDevice kVirtMic{QStringLiteral("virtmic"), QStringLiteral("VirtMic")};
#ifdef Q_OS_WIN
// 0.2 s of zeros, which is 6400 bytes: the tail fed after the audio under Wine, and the most a
// take may hold beyond the fed PCM.
const QByteArray kTrailingSilence = silencePcm(0.2);
#endif

class AudioRecorder : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the daemon every test here is skipped, before any recorder exists.
        if (!haveTestAudioServer()) {
            GTEST_SKIP() << "needs the PulseAudio daemon of scripts/test";
        }
        recorder = TalvoAudioRecorder::create();
        pipeMic = deviceFor(kPipeMic);
        virtMic = deviceFor(kVirtMic);
    }
    void TearDown() override {
        // recorder stays null when SetUp skipped before creating it, so only a recorder that
        // exists is disposed.
        if (recorder) {
            await(recorder->dispose());
        }
    }

    // Gives scratchDir()/name.flac; each test uses names of its own, so takes do not share a file.
    QString takePath(const char* name) const { return scratchDir() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".flac"); }

    // Feeds the PCM through the pipe source and waits until the recorder has all of it: as fast as the
    // daemon takes it, or under Wine at twice real time and followed by kTrailingSilence (Wine's audio keeps
    // a short buffer per stream and drops what overflows it, and hands over audio in whole periods; a real
    // microphone neither outpaces it nor falls silent).
    void feedAll(const QByteArray& pcm) {
        // The wait below counts from this value, so it does not depend on what the counter already
        // held before feeding.
        const auto before = recorder->capture().capturedSamples();
#ifdef Q_OS_WIN
        // 3200 bytes per 50 ms is 1600 samples per 50 ms, or 32000 samples a second, which is
        // twice the 16 kHz rate.
        PipeFeeder feeder(pipeMicFifo(), pcm + kTrailingSilence, 3200, milliseconds(50));
#else
        // 64 KiB per 1 ms tick; the non-blocking writes take only what the FIFO accepts, and the
        // rest follows on later ticks.
        PipeFeeder feeder(pipeMicFifo(), pcm, 64 * 1024, milliseconds(1));
#endif
        feeder.start();
        // The PCM is 16-bit mono, so samples are bytes / 2. For example, 64000 bytes of speech end
        // the wait at 32000 new samples, or the wait fails after 20 s and reports the count
        // reached.
        ASSERT_TRUE(runUntil([&] { return recorder->capture().capturedSamples() >= before + pcm.size() / 2; },
                             seconds(20)))
            << "captured " << recorder->capture().capturedSamples() - before << " of " << pcm.size() / 2;
    }

    // The device of a source of the test daemon: on PulseAudio the source name is the id; Windows gives
    // its devices ids of its own and the source's description as their name.
    InputDevice deviceFor(const InputDevice& source) {
#ifdef Q_OS_WIN
        // Matches by label, which is the source's description, because the id differs on Windows;
        // the first match wins.
        for (const auto& device : await(recorder->listInputDevices())) {
            if (device.label == source.label) {
                return device;
            }
        }
        // Reports the missing device but still returns the source unchanged, so the test goes on
        // with the source's own id and label.
        ADD_FAILURE() << "no input device named " << source.label.toStdString();
#endif
        return source;
    }

    std::shared_ptr<TalvoAudioRecorder> recorder;
    InputDevice pipeMic;
    InputDevice virtMic;
};

// Four lines from metaflac: sample rate, channels, bits per sample and total samples, trimmed of
// the trailing newline; an empty take gives 16000, 1, 16 and 0.
QString metaflac(const QString& path) {
    return QString::fromUtf8(runTool(QStringLiteral("metaflac"),
                                     {QStringLiteral("--show-sample-rate"), QStringLiteral("--show-channels"),
                                      QStringLiteral("--show-bps"), QStringLiteral("--show-total-samples"), path})
                                 .output)
        .trimmed();
}

// The take is a valid 16 kHz mono 16-bit FLAC holding exactly the PCM fed in (under Wine followed by no
// more than the silence fed after it).
void expectTakeHolds(const QString& path, const QByteArray& pcm) {
    // flac -t decodes the whole file and checks its integrity, and -s silences its progress
    // output; exit code 0 means the file passed.
    EXPECT_EQ(runTool(QStringLiteral("flac"), {QStringLiteral("-t"), QStringLiteral("-s"), path}).exitCode,
              0);
    const QByteArray decoded = decodeFlac(path);
    // The header's total samples must equal the decoded length, bytes / 2, so the stream info
    // agrees with the frames.
    EXPECT_EQ(metaflac(path), QStringLiteral("16000\n1\n16\n%1").arg(decoded.size() / 2));
    EXPECT_TRUE(decoded.startsWith(pcm)) << "the decoded audio differs from the audio fed in";
    const QByteArray rest = decoded.mid(pcm.size());
#ifdef Q_OS_WIN
    EXPECT_LE(rest.size(), kTrailingSilence.size());
#endif
    // Every byte of the tail after the fed PCM must be zero; an empty tail passes, because count
    // and size are both 0.
    EXPECT_EQ(rest.count('\0'), rest.size())
        << rest.size() << " bytes after the audio fed in, not all silent";
}

} // namespace

namespace talvo {
// GoogleTest finds this by argument-dependent lookup in namespace talvo and uses it to print
// devices in failure messages as "id (label)".
void PrintTo(const InputDevice& device, std::ostream* os) {
    *os << device.id.toStdString() << " (" << device.label.toStdString() << ")";
}
} // namespace talvo

TEST_F(AudioRecorder, TakeFromThePipeMicrophoneIsBitExactFlac) {
    const QString path = takePath("speech");
    // No device is given, yet the wait below requires the take to read from pipemic.
    await(recorder->start(path, AudioEncoder::flac, std::nullopt));
    // Feeding starts only once the daemon shows the recorder's capture stream on pipemic, so the
    // audio has a reader when it arrives.
    ASSERT_TRUE(waitForSourceOutput(QStringLiteral("pipemic")));
    feedAll(speechPcm());
    EXPECT_EQ(await(recorder->stop()), std::optional<QString>(path));

    expectTakeHolds(path, speechPcm());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The reader's duration must be within 100 ms of the fed length, samples * 1000 / 16000 ms;
    // for example, 32000 samples give 2000 ms.
    const auto duration = MediaDataReader::durationOf(AudioFileType::flac, file.readAll());
    EXPECT_LE(std::abs(duration_cast<milliseconds>(duration).count() - speechPcm().size() / 2 * 1000 / 16000),
              100);
}

TEST_F(AudioRecorder, LevelsRiseDuringSpeechAndStayAtTheFloorInSilence) {
    await(recorder->start(takePath("levels"), AudioEncoder::flac, pipeMic));
    ASSERT_TRUE(waitForSourceOutput(QStringLiteral("pipemic")));
    // 1 s of silence is 32000 bytes; at 3200 bytes per 100 ms the feeder runs at real time, so the
    // silence lasts about a second of wall time.
    const QByteArray silence = silencePcm(1.0);
    PipeFeeder feeder(pipeMicFifo(), silence + speechPcm(), 3200, milliseconds(100));

    struct Seen {
        qsizetype fed;
        Amplitude amplitude;
    };
    std::vector<Seen> seen;
    auto stream = recorder->streamAmplitude(milliseconds(75));
    // Each level is tagged with how many bytes the feeder had written when it arrived, which
    // places it in the silence or in the speech.
    auto subscription = stream->listen([&](const Amplitude& a) { seen.push_back({feeder.written(), a}); });
    feeder.start();
    ASSERT_TRUE(runUntil([&] { return feeder.done(); }, seconds(10)));
    // Keeps the loop running 200 ms after the last write, so levels for audio still inside the
    // daemon arrive.
    runUntil([] { return false; }, milliseconds(200));
    subscription.cancel();
    await(recorder->stop());

    ASSERT_GT(seen.size(), 40u) << "one sample per 75 ms over about 4.6 s";
    double loudest = kSilenceDbfs;
    int silentTicks = 0;
    for (const auto& s : seen) {
        // A chunk of lead so that audio in flight inside the daemon cannot blur the border.
        if (s.fed + 6400 <= silence.size()) {
            // Every level taken at least 6400 bytes (0.2 s) before the speech begins must be
            // exactly the floor.
            EXPECT_EQ(s.amplitude.current, kSilenceDbfs) << "after " << s.fed << " bytes of silence";
            ++silentTicks;
        } else if (s.fed > silence.size() + 16000) {
            loudest = std::max(loudest, s.amplitude.current);
        }
    }
    // More than 8 ticks of 75 ms, about 0.6 s, of silence must have been checked, so the floor
    // check actually ran.
    EXPECT_GT(silentTicks, 8);
    EXPECT_GT(loudest, -30.0);
    // max must hold at least the loudest current level seen, and the is_sorted check with a strict
    // < requires it never to fall from one level to the next.
    EXPECT_GE(seen.back().amplitude.max, loudest);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end(),
                               [](const Seen& a, const Seen& b) { return a.amplitude.max < b.amplitude.max; }));
}

TEST_F(AudioRecorder, NoLevelsWhileNoTakeRuns) {
    int samples = 0;
    // No take is started, so during 200 ms of a running loop not a single level may arrive.
    auto stream = recorder->streamAmplitude(milliseconds(20));
    auto subscription = stream->listen([&](const Amplitude&) { ++samples; });
    runUntil([] { return false; }, milliseconds(200));
    EXPECT_EQ(samples, 0);
}

TEST_F(AudioRecorder, ListsTheDaemonsSources) {
    const auto devices = await(recorder->listInputDevices());
    // Both fixture devices must appear in the list exactly as deviceFor resolved them.
    EXPECT_NE(std::find(devices.begin(), devices.end(), pipeMic), devices.end());
    EXPECT_NE(std::find(devices.begin(), devices.end(), virtMic), devices.end());
    // Every capture source of the daemon by its name; sink monitors are not microphones and stay out. Under
    // Wine every source by its description, monitors too (Windows lists loopback inputs like any other),
    // and Wine's own entry for the default input besides.
    QStringList expected;
    // pactl's JSON listing gives the expected sources without going through the recorder.
    const auto sources = QJsonDocument::fromJson(
        runTool(QStringLiteral("pactl"), {QStringLiteral("--format=json"), QStringLiteral("list"), QStringLiteral("sources")})
            .output);
    for (const auto& source : sources.array()) {
#ifdef Q_OS_WIN
        expected.append(source[QStringLiteral("description")].toString());
#else
        const QString name = source[QStringLiteral("name")].toString();
        if (!name.endsWith(QStringLiteral(".monitor"))) {
            expected.append(name);
        }
#endif
    }
    QStringList listed;
    for (const auto& device : devices) {
#ifdef Q_OS_WIN
        listed.append(device.label);
#else
        listed.append(device.id);
#endif
    }
    // Both lists are sorted, so the comparison ignores the order in which the recorder lists
    // devices.
    expected.sort();
    listed.sort();
    const auto shown = [&] {
        return "listed: " + listed.join(QStringLiteral(", ")).toStdString() +
               "\nexpected: " + expected.join(QStringLiteral(", ")).toStdString();
    };
#ifdef Q_OS_WIN
    for (const auto& source : expected) {
        EXPECT_TRUE(listed.contains(source)) << shown();
    }
    // The count allows exactly one entry beyond the daemon's sources.
    EXPECT_EQ(listed.size(), expected.size() + 1) << shown();
#else
    EXPECT_EQ(listed, expected) << shown();
#endif
}

TEST_F(AudioRecorder, RecordsWhatPlaysIntoTheNullSinkFromVirtmic) {
    // Plays endless zeros from /dev/zero into nullsink for the whole test, as 16 kHz mono s16le
    // with 20 ms latency; the tool stops when keepAlive is destroyed at the end of the test.
    const BackgroundTool keepAlive(
        QStringLiteral("pacat"),
        {QStringLiteral("--playback"), QStringLiteral("-d"), QStringLiteral("nullsink"),
         QStringLiteral("--latency-msec=20"), QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
         QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"), QStringLiteral("/dev/zero")});
    ASSERT_TRUE(keepAlive.started());
    const QString path = takePath("virtmic");
    await(recorder->start(path, AudioEncoder::flac, virtMic));
    auto stream = recorder->streamAmplitude(milliseconds(75));
    double loudest = kSilenceDbfs;
    auto subscription = stream->listen([&](const Amplitude& a) { loudest = std::max(loudest, a.current); });
    // paplay returns only after it has played the whole speech file into the same sink while the
    // take records.
    const auto played = runTool(QStringLiteral("paplay"), {QStringLiteral("--latency-msec=20"), QStringLiteral("-d"),
                                                           QStringLiteral("nullsink"), speechWavPath()});
    // 300 ms more lets the last played audio reach the take before stop.
    runUntil([] { return false; }, milliseconds(300));
    subscription.cancel();
    const auto stopped = await(recorder->stop());

    EXPECT_EQ(played.exitCode, 0);
    ASSERT_EQ(stopped, std::optional<QString>(path));
    EXPECT_GT(loudest, -30.0);
    EXPECT_EQ(runTool(QStringLiteral("flac"), {QStringLiteral("-t"), QStringLiteral("-s"), path}).exitCode, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // This is only a lower bound: the take also holds the zeros played around the speech, so it
    // may run well past speechMs less 100 ms.
    const auto speechMs = speechPcm().size() / 2 * 1000 / 16000;
    EXPECT_GE(duration_cast<milliseconds>(MediaDataReader::durationOf(AudioFileType::flac, file.readAll())).count(),
              speechMs - 100);
}

TEST_F(AudioRecorder, TakeWithoutSamplesIsAValidEmptyFlac) {
    const QString path = takePath("empty");
    await(recorder->start(path, AudioEncoder::flac, pipeMic));
    // Stopped right after starting, with nothing fed; the file must still be a valid FLAC that
    // shows the format and 0 total samples.
    EXPECT_EQ(await(recorder->stop()), std::optional<QString>(path));
    EXPECT_EQ(runTool(QStringLiteral("flac"), {QStringLiteral("-t"), QStringLiteral("-s"), path}).exitCode, 0);
    EXPECT_EQ(metaflac(path), QStringLiteral("16000\n1\n16\n0"));
}

TEST_F(AudioRecorder, TakeFilesAreOwnerOnlyAlsoWhenOverwritingALaxerFile) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "file mode bits are POSIX: on Windows a take file gets the access list of its folder";
#endif
    // Read and write bits for group and others; execute bits are not checked.
    const auto othersMayAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                 QFileDevice::WriteOther;
    const QString fresh = takePath("owner-only");
    const QString overwritten = takePath("owner-only-old");
    QFile old(overwritten);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    // The old file is made 0644, readable by group and others, so the recorder must tighten a file
    // that already exists, not only create new ones strictly.
    ASSERT_TRUE(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                   QFileDevice::ReadOther));
    for (const QString& path : {fresh, overwritten}) {
        await(recorder->start(path, AudioEncoder::flac, pipeMic));
        // Checked both while the take runs and after stop, so neither the open file nor the
        // finished one lets group or others in.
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
        // The message must carry the unknown id after a fixed prefix.
        EXPECT_EQ(error.message(), QStringLiteral("Audio input device not found: no-such-mic"));
    }
    // The failed start must leave no file behind and must leave the recorder idle.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(recorder->capture().isRecording());
}

TEST_F(AudioRecorder, UnwritableFileFailsTheStartAndLeavesTheDeviceFree) {
    const QString path = scratchDir() + QStringLiteral("/no/such/folder/take.flac");
    try {
        await(recorder->start(path, AudioEncoder::flac, pipeMic));
        ADD_FAILURE() << "started into a file that cannot exist";
    } catch (const orvel::Exception& error) {
        // Only the prefix and the path are fixed; anything after the path may vary.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Could not open the recording file ") + path))
            << error.message().toStdString();
    }
    EXPECT_FALSE(recorder->capture().isRecording());
    const QString next = takePath("after-unwritable");
    // A new take on the same device must work, which shows that the failed start did not keep the
    // device.
    await(recorder->start(next, AudioEncoder::flac, pipeMic));
    EXPECT_EQ(await(recorder->stop()), std::optional<QString>(next));
}

TEST_F(AudioRecorder, SecondStartDuringATakeFailsAndKeepsTheFirst) {
    const QString path = takePath("first");
    await(recorder->start(path, AudioEncoder::flac, pipeMic));
    // A start during a take throws and leaves the running take alone, so stop still returns the
    // first path.
    EXPECT_THROW(await(recorder->start(takePath("second"), AudioEncoder::flac, pipeMic)), orvel::Exception);
    EXPECT_EQ(await(recorder->stop()), std::optional<QString>(path));
}

TEST_F(AudioRecorder, PreWarmedStartRecordsTheSameBitExactAudio) {
    EXPECT_TRUE(await(recorder->preWarm(pipeMic)));
    EXPECT_TRUE(recorder->capture().isPrepared());
    // Two takes in a row, so the second shows that a prepared capture survives a stop and still
    // records bit-exact audio.
    for (const char* name : {"warm-1", "warm-2"}) {
        const QString path = takePath(name);
        await(recorder->start(path, AudioEncoder::flac, pipeMic));
        ASSERT_TRUE(waitForSourceOutput(QStringLiteral("pipemic")));
        feedAll(speechPcm());
        EXPECT_EQ(await(recorder->stop()), std::optional<QString>(path));
        SCOPED_TRACE(name);
        expectTakeHolds(path, speechPcm());
        EXPECT_TRUE(recorder->capture().isPrepared()) << "stays warm between takes";
    }
}

TEST_F(AudioRecorder, DeviceThatDisappearsPausesTheTakeAndStopKeepsWhatWasCaptured) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Wine reads its list of audio devices once per process: a microphone plugged in or out "
                    "while the program runs is a manual check on Windows";
#endif
    // Loads a pipe source named gonemic for this test only; unplugging it in the middle of the
    // take removes the device.
    TestMicrophone microphone(QStringLiteral("gonemic"), TestMicrophone::Kind::pipe);
    ASSERT_TRUE(microphone.plugged());
    // Only the id is used on PulseAudio, so the label stays empty.
    const InputDevice gone{microphone.name(), QString()};
    // Polls until the recorder's own list includes the new source, before starting a take on it.
    ASSERT_TRUE(runUntil([&] {
        const auto devices = await(recorder->listInputDevices());
        return std::any_of(devices.begin(), devices.end(), [&](const InputDevice& d) { return d.id == gone.id; });
    }));

    const QString path = takePath("gone");
    await(recorder->start(path, AudioEncoder::flac, gone));
    ASSERT_TRUE(waitForSourceOutput(gone.id));
    // 16000 bytes are 8000 samples, half a second of the speech.
    const QByteArray half = speechPcm().left(16000);
    {
        // Scoped so the feeder closes its end of the FIFO before the microphone is unplugged.
        PipeFeeder feeder(microphone.fifo(), half, 64 * 1024, milliseconds(1));
        feeder.start();
        // 8000 samples is all of half, so the take holds the whole chunk before the source goes
        // away.
        ASSERT_TRUE(runUntil([&] { return recorder->capture().capturedSamples() >= 8000u; }));
    }
    // Unloading the module removes the source under the running take, which must then report
    // itself interrupted.
    ASSERT_TRUE(microphone.unplug());
    ASSERT_TRUE(runUntil([&] { return recorder->capture().isInterrupted(); }));

    EXPECT_EQ(await(recorder->stop()), std::optional<QString>(path));
    EXPECT_EQ(runTool(QStringLiteral("flac"), {QStringLiteral("-t"), QStringLiteral("-s"), path}).exitCode, 0);
    // The file must hold exactly the half that was fed in, no more and no less.
    EXPECT_TRUE(decodeFlac(path) == half);
    // The next take on a present device works as usual.
    await(recorder->start(takePath("after-gone"), AudioEncoder::flac, pipeMic));
    EXPECT_TRUE(await(recorder->stop()).has_value());
}

TEST_F(AudioRecorder, ResetGivesAFreshRecorderAndCompletesARunningTake) {
    const QString path = takePath("reset");
    await(recorder->start(path, AudioEncoder::flac, pipeMic));
    // reset during a take must finish the file so that flac -t passes and must leave the capture
    // idle; a later stop has no take, so it returns nullopt.
    await(recorder->reset());
    EXPECT_FALSE(recorder->capture().isRecording());
    EXPECT_EQ(runTool(QStringLiteral("flac"), {QStringLiteral("-t"), QStringLiteral("-s"), path}).exitCode, 0);
    EXPECT_EQ(await(recorder->stop()), std::nullopt);
}

// Run by CTest with PULSE_SERVER pointing nowhere: the machine has no input at all.
TEST(NoAudioServer, StartFailsClearlyAndTheListIsEmpty) {
    // Runs only when its CTest entry sets TALVO_EXPECT_NO_AUDIO to 1.
    if (qEnvironmentVariable("TALVO_EXPECT_NO_AUDIO") != QStringLiteral("1")) {
        GTEST_SKIP() << "runs as its own CTest entry";
    }
    auto recorder = TalvoAudioRecorder::create();
    // Without a server the list is empty, a start on the default device fails with a fixed
    // message, and preWarm with no device throws as well.
    EXPECT_TRUE(await(recorder->listInputDevices()).isEmpty());
    try {
        await(recorder->start(scratchDir() + QStringLiteral("/none.flac"), AudioEncoder::flac, std::nullopt));
        ADD_FAILURE() << "started without any input";
    } catch (const orvel::Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No audio input device is available"));
    }
    EXPECT_THROW(await(recorder->preWarm(std::nullopt)), orvel::Exception);
}
