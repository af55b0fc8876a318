/*
 * Tests TalvoAudioPlayer with a FLAC encoded from the speech sample. Loading must report the
 * duration before playback starts. Play, pause, seek and stop must move the state and position as
 * expected. Completion must return the player to the start with the source still loaded. Missing,
 * foreign and truncated files must each fail to load with their own error text.
 */
#include "audio_test_support.h"

#include "talvo_native_tools/audio_player/talvo_audio_player.h"

#include "orvel_testing/event_loop.h"
#include "orvel_utils/utils/error_text.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono;
using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::runUntil;

namespace {

QString speechFlac() {
    // The file is encoded once into the scratch folder and reused by every later call.
    const QString path = scratchDir() + QStringLiteral("/player.flac");
    if (!QFile::exists(path)) {
        runTool(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), path, speechWavPath()});
    }
    return path;
}

// Counts two bytes per sample at 16000 samples per second, so 32000 bytes give 1000 ms.
milliseconds speechDuration() { return milliseconds(speechPcm().size() / 2 * 1000 / 16000); }

// Returns the error text of a failed load, or "loaded" on success, so an unexpected success shows
// up in the comparison. A failed load must also leave the duration unset.
QString loadFailure(const QString& path) {
    TalvoAudioPlayer player;
    try {
        await(player.setSourceFile(path, QStringLiteral("audio/flac")));
    } catch (const std::exception& error) {
        EXPECT_EQ(player.duration(), std::nullopt);
        return orvel::errorText(error);
    }
    return QStringLiteral("loaded");
}

} // namespace

TEST(AudioPlayer, PlaysPausesSeeksAndCompletesBackAtTheStart) {
    TalvoAudioPlayer player;
    QSignalSpy completed(&player, &TalvoAudioPlayer::completed);
    QSignalSpy states(&player, &TalvoAudioPlayer::stateChanged);
    await(player.setSourceFile(speechFlac(), QStringLiteral("audio/flac")));
    ASSERT_TRUE(player.duration().has_value()) << "the duration is known before playing";
    // The reported duration must be within 50 ms of the length derived from the PCM.
    EXPECT_LE(std::abs((*player.duration() - speechDuration()).count()), 50);
    EXPECT_EQ(player.state(), PlayerState::stopped);

    player.play();
    EXPECT_EQ(player.state(), PlayerState::playing);
    ASSERT_TRUE(runUntil([&] { return player.position() > milliseconds(300); }));
    player.pause();
    EXPECT_EQ(player.state(), PlayerState::paused);
    const auto pausedAt = *player.position();
    // A predicate that is never true just runs the event loop for 300 ms.
    runUntil([] { return false; }, milliseconds(300));
    EXPECT_LE(std::abs((*player.position() - pausedAt).count()), 50) << "a paused player stays put";

    // Seeking 600 ms before the end makes completion come quickly. The wait allows 100 ms of slack
    // for the seek to show.
    player.seek(*player.duration() - milliseconds(600));
    ASSERT_TRUE(runUntil([&] { return player.position() >= *player.duration() - milliseconds(700); }));
    player.play();
    ASSERT_TRUE(runUntil([&] { return completed.count() == 1; }, seconds(5)));
    EXPECT_EQ(player.state(), PlayerState::stopped);
    EXPECT_EQ(player.position(), milliseconds(0));
    // The spy has seen at least the changes to playing, paused and stopped.
    EXPECT_GE(states.count(), 3);

    // The source stays loaded after the end: it plays again from the start.
    player.play();
    ASSERT_TRUE(runUntil([&] { return player.position() > milliseconds(200); }));
    player.stop();
    EXPECT_EQ(player.state(), PlayerState::stopped);
}

TEST(AudioPlayer, RefusesMissingForeignAndTruncatedFiles) {
    const QString foreign = scratchDir() + QStringLiteral("/foreign.flac");
    QFile text(foreign);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("this is a shopping list, not audio\n").repeated(50));
    text.close();

    const QString truncated = scratchDir() + QStringLiteral("/truncated.flac");
    QFile whole(speechFlac());
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Only the first 30 bytes are kept, so the FLAC data is cut short.
    cut.write(whole.read(30));
    cut.close();

    const QString missing = scratchDir() + QStringLiteral("/nowhere.flac");
    // A missing file gets its own message with the path, unlike the decoding failure for foreign
    // and truncated files.
    EXPECT_EQ(loadFailure(missing), QStringLiteral("Exception: Audio file does not exist at ") + missing);
    EXPECT_TRUE(loadFailure(foreign).startsWith(QStringLiteral("Exception: Could not load audio/flac audio: ")))
        << loadFailure(foreign).toStdString();
    EXPECT_TRUE(loadFailure(truncated).startsWith(QStringLiteral("Exception: Could not load audio/flac audio: ")))
        << loadFailure(truncated).toStdString();
}
