// When a release ends a take, on the take's own clock, and what an ended take leaves behind. The server is
// out of reach here: an accepted take goes as far as the upload and fails there.
#include "dictation_test_support.h"

#include "orvel_testing/event_loop.h"

using namespace std::chrono;
using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::runUntil;
using Status = talvo::DictationRecordingStatus;

namespace {

// With an unreachable backend, a take that passes the length rules still fails at the upload, so
// every accepted take ends in error plus a toast.
class DictationRules : public DictationTest {
protected:
    void SetUp() override {
        DictationTest::SetUp();
        // The base SetUp may skip the test; no bloc is built then.
        if (!IsSkipped()) {
            makeBloc(unreachableBackend());
        }
    }
};

struct Release {
    // Times are cumulative from the start of the take; the loop below advances the clock by the
    // difference.
    microseconds at; // since the start of the take
    bool isKeyUpEvent;
};

enum class Outcome { stillRecording, tooShort, accepted };

struct RulesCase {
    const char* what;
    std::vector<Release> releases;
    Outcome outcome;
};

// The cases pin the thresholds: a key release before 150 ms is a tap and the take goes on, a later
// release under 250 ms is too short, and a home-button release is never a tap. At 250 ms a take is
// accepted.
TEST_F(DictationRules, ReleasesJudgedOnTheTakesClock) {
    const std::vector<RulesCase> cases{
        {"key released at 149 ms: a tap, the take goes on", {{milliseconds(149), true}}, Outcome::stillRecording},
        {"tap, then a key release at 150 ms", {{milliseconds(149), true}, {milliseconds(150), true}}, Outcome::tooShort},
        {"tap, then a key release at 250 ms", {{milliseconds(100), true}, {milliseconds(250), true}}, Outcome::accepted},
        {"home button at 100 ms is no tap", {{milliseconds(100), false}}, Outcome::tooShort},
        {"home button at 200 ms", {{milliseconds(200), false}}, Outcome::tooShort},
        {"key released at 249.999 ms", {{microseconds(249999), true}}, Outcome::tooShort},
        {"key released at exactly 250 ms", {{milliseconds(250), true}}, Outcome::accepted},
        {"home button at 250 ms", {{milliseconds(250), false}}, Outcome::accepted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        orvel::ToastRecorder::clear();
        startTake();
        microseconds now{0};
        for (const auto& release : c.releases) {
            // For "tap, then a key release at 250 ms" the clock moves 100 ms, then 150 ms, so the
            // second release lands at 250 ms.
            clock.advance(release.at - now);
            now = release.at;
            await(bloc->stopRecording(release.isKeyUpEvent));
        }
        orvel::testing::drainEvents();
        switch (c.outcome) {
        case Outcome::stillRecording:
            EXPECT_EQ(status(), Status::recording);
            EXPECT_TRUE(bloc->recordingActive());
            EXPECT_TRUE(controller().currentRecordingId().has_value());
            // A home-button release at 149 ms ends the take as too short, so the next case starts
            // from a clean state.
            await(bloc->stopRecording(false)); // ends it as too short, for the next case
            break;
        case Outcome::tooShort:
            EXPECT_EQ(status(), Status::error);
            EXPECT_TRUE(tooShort());
            EXPECT_FALSE(bloc->recordingActive());
            EXPECT_TRUE(toasts().empty()) << "the home screen explains a short take; no toast";
            break;
        case Outcome::accepted:
            // Accepted also ends in error, because the upload fails; the toast and the cleared
            // tooShort flag tell it apart from a short take.
            EXPECT_EQ(status(), Status::error);
            EXPECT_FALSE(tooShort());
            ASSERT_EQ(toasts().size(), 1u);
            EXPECT_EQ(toasts()[0].title, QStringLiteral("Fehler während der Aufnahme"));
            break;
        }
        // Each case must leave no block and no current id behind, or the next case's startTake
        // would be refused.
        EXPECT_FALSE(controller().startBlocked());
        EXPECT_FALSE(controller().stopBlocked());
        EXPECT_FALSE(controller().currentRecordingId().has_value());
        statuses.clear();
    }
}

TEST_F(DictationRules, SecondReleaseWhileTheFirstReadsTheTakeBackIsIgnored) {
    startTake();
    clock.advance(milliseconds(300));
    LogCapture log;
    auto first = bloc->stopRecording(true);
    // The block is set before the stop task yields, while the take is being read back.
    EXPECT_TRUE(controller().stopBlocked());
    await(bloc->stopRecording(true));
    // The ignored release returns at once instead of queueing behind the first.
    EXPECT_FALSE(first.isReady()) << "the second release must not wait for the first take";
    await(std::move(first));
    orvel::testing::drainEvents();

    EXPECT_TRUE(log.lines().contains(QStringLiteral("Cant stop, Stop recording is blocked")));
    // Only one converting shows that a single stop ran.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), Status::converting), 1);
    EXPECT_EQ(toasts().size(), 1u);
    // Once the first stop has ended there is no take left, and a further release is only logged.
    await(bloc->stopRecording(true));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("No recording in progress, cannot stop recording")));
}

TEST_F(DictationRules, TapLogsAndStartWhileRecordingDoesNothing) {
    startTake();
    const auto id = controller().currentRecordingId();
    LogCapture log;
    clock.advance(milliseconds(20));
    // 20 ms is a tap, so the take continues and the two starts below meet a running take.
    await(bloc->stopRecording(true));
    await(bloc->startRecording());
    // Calling the controller directly shows the lower layer refuses too, with its own log line.
    await(controller().startRecording(RecordingId::generate(), std::nullopt));
    orvel::testing::drainEvents();

    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("Stopping recording measured as single key event"),
                                        QStringLiteral("Recording already in progress, cannot start a new one"),
                                        QStringLiteral("Start recording is blocked")}));
    EXPECT_EQ(controller().currentRecordingId(), id);
    // Neither the tap nor the refused starts change the status.
    EXPECT_EQ(statuses, (std::vector<Status>{Status::initial, Status::recording}));
}

TEST_F(DictationRules, ShortTakeCauseIsClearedByTheNextStart) {
    startTake();
    // A home-button release at 200 ms counts as too short.
    releaseAfter(milliseconds(200), false);
    ASSERT_TRUE(tooShort());

    startTake();
    EXPECT_FALSE(tooShort());
    // At 400 ms the take is accepted and fails at the upload.
    releaseAfter(milliseconds(400));
    orvel::testing::drainEvents();
    EXPECT_EQ(status(), Status::error);
    EXPECT_FALSE(tooShort()) << "a failure after a short take must show the general explanation";
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].title, QStringLiteral("Fehler während der Aufnahme"));
    EXPECT_EQ(toasts()[0].type, orvel::ToastType::error);
    // An error during a take closes by itself, whereas a start failure below stays until
    // dismissed.
    EXPECT_TRUE(toasts()[0].autoClose.has_value());
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(DictationRules, RecorderThatCannotStartShowsAPersistentToastAndTheNextTakeWorks) {
    // Asking for a device id the system does not list makes the recorder fail to start.
    await(controller().startRecording(RecordingId::generate(), InputDevice{QStringLiteral("unplugged"), QStringLiteral("Gone")}));
    orvel::testing::drainEvents();
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].title, QStringLiteral("Fehler beim Starten der Aufnahme"));
    EXPECT_EQ(toasts()[0].subtitle, QStringLiteral("Exception: Audio input device not found: unplugged"));
    EXPECT_FALSE(toasts()[0].autoClose.has_value());
    EXPECT_EQ(status(), Status::initial);
    EXPECT_FALSE(controller().startBlocked());
    EXPECT_FALSE(controller().currentRecordingId().has_value());

    startTake();
    EXPECT_EQ(status(), Status::recording);
}

} // namespace
