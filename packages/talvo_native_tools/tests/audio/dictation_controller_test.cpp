/*
 * Exercises the dictation controller built over a recorder: reading a take's bytes back, stopping
 * when nothing was started, a real start-stop-clear cycle, and a start on an input device that
 * does not exist. The controller publishes whether it is recording through an observable flag, and
 * the tests check its listeners after queued events are drained. It also owns a stopwatch that
 * runs from a successful start until the next stop. Only the recording test needs the audio
 * server, and only it checks for one.
 */
#include "audio_test_support.h"

#include "talvo_native_tools/audio_recorder/dictation_controller.h"

#include "orvel_testing/event_loop.h"
#include "orvel_utils/utils/error_text.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace std::chrono;
using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::drainEvents;

TEST(DictationController, GetRecordingBytesNamesTheMissingFileAndReadsEmptyFiles) {
    auto controller = DictationController::create(TalvoAudioRecorder::create());
    const QString missing = scratchDir() + QStringLiteral("/missing.flac");
    // The call is awaited inside try so the thrown error's message can be compared; reaching the
    // next line means a path that does not exist was read without error.
    try {
        await(controller->getRecordingBytes(missing));
        ADD_FAILURE() << "a missing file was read";
    } catch (const orvel::Exception& error) {
        // The message ends with the path exactly as passed in, so a caller can tell which file was
        // missing.
        EXPECT_EQ(error.message(), QStringLiteral("Recording file does not exist at ") + missing);
    }

    // A zero-length file that does exist is read without error and gives an empty array, which
    // separates it from the missing case above.
    const QString empty = scratchDir() + QStringLiteral("/empty.flac");
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(await(controller->getRecordingBytes(empty)), QByteArray());
}

TEST(DictationController, StopWithoutATakeGivesNoPathAndLeavesTheFlagDown) {
    auto controller = DictationController::create(TalvoAudioRecorder::create());
    std::vector<bool> published;
    // The listener records every value the flag publishes, so the final comparison sees each
    // publication, not just the current value.
    auto subscription = controller->recordingActive().listen([&](bool active) { published.push_back(active); });
    EXPECT_EQ(await(controller->stopRecording()), std::nullopt);
    // Publication is queued, so events are drained before the recorded values are compared.
    drainEvents();
    EXPECT_FALSE(controller->recordingActive().value());
    // Two false values and no true are expected, so stopping without a take still publishes false
    // rather than staying silent.
    EXPECT_EQ(published, (std::vector<bool>{false, false}));
}

TEST(DictationController, RecordsWithAStopwatchThatClearResets) {
    if (!haveTestAudioServer()) {
        GTEST_SKIP() << "needs the PulseAudio daemon of scripts/test";
    }
    auto controller = DictationController::create(TalvoAudioRecorder::create());
    const QString path = scratchDir() + QStringLiteral("/controller.flac");
    await(controller->startRecording(path, AudioEncoder::flac, std::nullopt));
    EXPECT_TRUE(controller->recordingActive().value());
    EXPECT_TRUE(controller->stopwatch().isRunning());
    // A predicate that never holds makes runUntil just spin the event loop for 120 ms, so the
    // stopwatch has at least that much time when the take stops.
    orvel::testing::runUntil([] { return false; }, milliseconds(120));

    const auto stopped = await(controller->stopRecording());
    EXPECT_EQ(stopped, std::optional<QString>(path));
    EXPECT_FALSE(controller->recordingActive().value());
    const auto elapsed = controller->stopwatch().elapsed();
    EXPECT_GE(elapsed, milliseconds(120));
    // Waiting another 30 ms after the stop shows the elapsed time is frozen, not still counting.
    orvel::testing::runUntil([] { return false; }, milliseconds(30));
    EXPECT_EQ(controller->stopwatch().elapsed(), elapsed) << "a stopped stopwatch keeps its time";

    // clear resets the stopwatch to zero and leaves the flag down.
    controller->clear();
    EXPECT_EQ(controller->stopwatch().elapsed(), microseconds(0));
    EXPECT_FALSE(controller->recordingActive().value());
}

TEST(DictationController, FailedStartPublishesNothingAndLeavesTheStopwatchAlone) {
    auto controller = DictationController::create(TalvoAudioRecorder::create());
    const QString path = scratchDir() + QStringLiteral("/never.flac");
    // The start is refused with an orvel exception because the named input device does not exist;
    // afterwards neither the flag, the stopwatch nor the output file may show any trace of it.
    EXPECT_THROW(await(controller->startRecording(path, AudioEncoder::flac, InputDevice{QStringLiteral("no-such-mic"),
                                                                                          QStringLiteral("Nothing")})),
                 orvel::Exception);
    EXPECT_FALSE(controller->recordingActive().value());
    EXPECT_FALSE(controller->stopwatch().isRunning());
    EXPECT_FALSE(QFile::exists(path));
}
