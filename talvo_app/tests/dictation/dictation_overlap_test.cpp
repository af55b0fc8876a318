// A new take may start while the previous one is still being transcribed. Each take's outcome must reach
// the user (paste, history, toast) without the older one's status or clean-up disturbing the newer take,
// and the texts land at the cursor in the order they were spoken.
#include "dictation_test_support.h"

#include "backend_fixture.h"

#include "orvel_testing/event_loop.h"

using namespace std::chrono;
using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::runUntil;
using Status = talvo::DictationRecordingStatus;

namespace {

// Every test here builds on this fixture; the helper below is what lets two takes overlap, since
// the caller gets the stop task back instead of awaiting it.
class DictationOverlap : public DictationTest {
protected:
    // Records a take and releases it without waiting for the stop sequence to end.
    QCoro::Task<> recordAndRelease(const QByteArray& pcm, milliseconds length) {
        startTake();
        speak(pcm);
        clock.advance(length);
        // The task is returned un-awaited, so the caller can start the next take at once; it
        // becomes ready only when this take's whole stop sequence (read back, transcription, paste
        // or toast) has ended.
        return bloc->stopRecording(true);
    }
};

TEST_F(DictationOverlap, NewTakeRecordsWhileTheOlderIsTranscribed) {
    makeBloc();
    auto first = recordAndRelease(longPhrase().pcm, seconds(4));
    // Waiting for converting puts the second start after the first take has been read back, so the
    // two takes overlap only while the first is being transcribed.
    ASSERT_TRUE(runUntil([&] { return status() == Status::converting; }));

    startTake();
    // The long phrase goes through a real transcription here, hence the generous wait.
    ASSERT_TRUE(runUntil([&] { return first.isReady(); }, seconds(60)));
    orvel::testing::drainEvents();
    // The older take is done: pasted and stored, but the screen still shows the take being recorded.
    EXPECT_EQ(pasteLog(), std::vector<std::string>{"paste " + longPhrase().transcript.toStdString()});
    EXPECT_EQ(rows().size(), 1);
    // The older take's finish must not overwrite the status of the take now being recorded.
    EXPECT_EQ(status(), Status::recording);
    EXPECT_TRUE(bloc->recordingActive());

    speak(shortPhrase().pcm);
    releaseAfter(seconds(2));
    orvel::testing::drainEvents();
    EXPECT_EQ(pasteLog(), (std::vector<std::string>{"paste " + longPhrase().transcript.toStdString(),
                                                    "paste " + shortPhrase().transcript.toStdString()}));
    EXPECT_EQ(rows().size(), 2);
    // Each take passes recording, loadingData, initial and converting; the first take's finished
    // never appears because a newer take was recording by then, and only the last take reaches
    // finished.
    EXPECT_EQ(statuses, (std::vector<Status>{Status::initial, Status::recording, Status::loadingData, Status::initial,
                                             Status::converting, Status::initial, Status::recording, Status::loadingData,
                                             Status::initial, Status::converting, Status::finished}));
    EXPECT_TRUE(toasts().empty());
}

TEST_F(DictationOverlap, OlderTakeFailingLateLeavesTheNewerTakeRecording) {
    HeldServer server;
    // HeldServer keeps each upload open until the test answers it by index or refuses it, so the
    // test decides when and how each take ends.
    makeBloc(backendFor(server.url(), validSession()));
    auto first = recordAndRelease(shortPhrase().pcm, seconds(1));
    ASSERT_TRUE(runUntil([&] { return server.requestsArrived() == 1; }));

    startTake();
    const auto secondId = controller().currentRecordingId();
    // Refusing makes the held first request fail; the toast below shows it arrives as Service
    // Unavailable.
    server.refuseAll();
    ASSERT_TRUE(runUntil([&] { return first.isReady(); }));
    orvel::testing::drainEvents();
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].subtitle, QStringLiteral("Exception: Failed to create transcript: Service Unavailable"));
    EXPECT_EQ(status(), Status::recording);
    EXPECT_TRUE(bloc->recordingActive());
    // The older take's clean-up must leave the newer take's id in place.
    EXPECT_EQ(controller().currentRecordingId(), secondId);

    // The newer take still ends normally: read back and sent.
    speak(shortPhrase().pcm);
    clock.advance(seconds(1));
    auto second = bloc->stopRecording(true);
    ASSERT_TRUE(runUntil([&] { return server.requestsArrived() == 2; }));
    server.transcribe(1, QStringLiteral("second take"));
    ASSERT_TRUE(runUntil([&] { return second.isReady(); }));
    orvel::testing::drainEvents();
    EXPECT_EQ(status(), Status::finished);
    EXPECT_EQ(pasteLog(), std::vector<std::string>{"paste second take"});
    // Only the second take is stored; the failed first leaves no row.
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(DictationOverlap, TextsArePastedInTheOrderTheyWereSpoken) {
    HeldServer server;
    makeBloc(backendFor(server.url(), validSession()));
    auto first = recordAndRelease(shortPhrase().pcm, seconds(1));
    ASSERT_TRUE(runUntil([&] { return server.requestsArrived() == 1; }));
    auto second = recordAndRelease(shortPhrase().pcm, seconds(1));
    ASSERT_TRUE(runUntil([&] { return server.requestsArrived() == 2; }));

    // Answering index 1 first makes the second take finish before the first.
    server.transcribe(1, QStringLiteral("spoken second"));
    ASSERT_TRUE(runUntil([&] { return second.isReady(); }));
    orvel::testing::drainEvents();
    EXPECT_TRUE(pasteLog().empty()) << "the second text waits for the first";
    EXPECT_EQ(rows().size(), 1) << "but it is in the history at once";

    server.transcribe(0, QStringLiteral("spoken first"));
    ASSERT_TRUE(runUntil([&] { return first.isReady(); }));
    // The first paste and the queued second one may land after first.isReady(), so the test waits
    // for both.
    ASSERT_TRUE(runUntil([&] { return pasteLog().size() == 2; }));
    EXPECT_EQ(pasteLog(), (std::vector<std::string>{"paste spoken first", "paste spoken second"}));
    EXPECT_EQ(status(), Status::finished);
}

// Each reserve() takes the next place from 0; release(place, text) pastes the text once every
// earlier place is released, then every released place after it, and a nullopt frees its place
// without pasting. In "a gap in the middle", a pastes at once, c waits for place 1, and b then
// pastes b and c.
TEST(PasteOrder, ReleasesTextsInTheOrderOfTheirPlaces) {
    struct Step {
        int place;
        std::optional<QString> text;
        QStringList pastedSoFar;
    };
    struct Case {
        const char* what;
        int places;
        std::vector<Step> steps;
    };
    const auto a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
    const std::vector<Case> cases{
        {"in order", 2, {{0, a, {a}}, {1, b, {a, b}}}},
        {"later one first", 2, {{1, b, {}}, {0, a, {a, b}}}},
        {"the earlier take failed", 2, {{1, b, {}}, {0, std::nullopt, {b}}}},
        {"a gap in the middle", 3, {{0, a, {a}}, {2, c, {a}}, {1, b, {a, b, c}}}},
        {"everything failed", 2, {{0, std::nullopt, {}}, {1, std::nullopt, {}}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        QStringList pasted;
        PasteOrder order([&](std::uint64_t, const QString& text) { pasted.append(text); });
        for (int i = 0; i < testCase.places; ++i) {
            order.reserve();
        }
        for (const auto& step : testCase.steps) {
            order.release(static_cast<std::uint64_t>(step.place), step.text);
            EXPECT_EQ(pasted, step.pastedSoFar);
        }
    }
}

} // namespace
