// Whole takes through the bloc: the pipe microphone, the local server, the fake plugin's paste channel
// and the database.
#include "dictation_test_support.h"

#include "orvel_testing/event_loop.h"

using namespace std::chrono;
using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::runUntil;
using Status = talvo::DictationRecordingStatus;

namespace {

class DictationTake : public DictationTest {};

TEST_F(DictationTake, SpokenTakeIsPastedAtTheCursorAndStored) {
    makeBloc();
    startTake();
    speak(longPhrase().pcm);
    releaseAfter(seconds(4));

    EXPECT_EQ(pasteLog(), std::vector<std::string>{"paste " + longPhrase().transcript.toStdString()});
    orvel::testing::drainEvents();
    EXPECT_EQ(statusesSinceStart(), (std::vector<Status>{Status::initial, Status::recording, Status::loadingData,
                                                          Status::initial, Status::converting, Status::finished}));
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].generatedText, longPhrase().transcript);
    EXPECT_EQ(stored[0].model, QStringLiteral("pocketsphinx-en-us"));
    EXPECT_EQ(stored[0].cloudRecordingId.value(), stored[0].id.value());
    EXPECT_EQ(stored[0].sessionId, session->id);
    EXPECT_EQ(stored[0].status, RecordingStatus::waiting);
    EXPECT_EQ(stored[0].fileType, RecordingFileType::flac);
    // The file's own length, not the clock's: what was spoken.
    EXPECT_NEAR(duration_cast<milliseconds>(stored[0].duration).count(), longPhrase().pcm.size() / 32, 20);
    EXPECT_TRUE(QFile::exists(await(fileStore->getRecordingPath({stored[0].id, RecordingFileType::flac}))));
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(bloc->recordingActive());
    EXPECT_FALSE(controller().startBlocked());
    EXPECT_FALSE(controller().stopBlocked());
}

} // namespace
