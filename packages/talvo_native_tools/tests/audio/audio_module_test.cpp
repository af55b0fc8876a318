/*
 * Tests that the audio backend module is found beside the program. When
 * setAudioBackendDirectoryForTesting points the loader at a folder with no module, or with a file
 * that is not a library, the recorder and player must fail with the user's message. Once the
 * loader points back at the program folder, they must work again.
 */
#include "audio_test_support.h"

#include "talvo_native_tools/audio_backend/audio_backend_loader.h"
#include "talvo_native_tools/audio_player/talvo_audio_player.h"
#include "talvo_native_tools/audio_recorder/talvo_audio_recorder.h"

#include "orvel_testing/event_loop.h"
#include "orvel_utils/utils/error_text.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;

namespace {

// This must match the backend's text exactly. Recorder errors carry it alone, while player errors
// wrap it in a prefix.
const QString kModuleMissing = QStringLiteral(
    "Die Audiokomponente von Talvo fehlt oder ist beschädigt. Bitte installieren Sie Talvo neu.");

// Points the loader back at the program's folder whatever the test did.
struct ProgramFolderAgain {
    // Running in a destructor, this still resets the loader when an ASSERT leaves the test early,
    // so later tests do not inherit a temporary folder.
    ~ProgramFolderAgain() { setAudioBackendDirectoryForTesting(QString()); }
};

} // namespace

TEST(AudioModule, IsFoundBesideTheProgram) {
    // On failure, the message shows the path where the module was looked for.
    ASSERT_NE(audioBackend(), nullptr)
        << audioBackendPath(QCoreApplication::applicationDirPath()).toStdString();
    EXPECT_FALSE(await(TalvoAudioRecorder::create()->listInputDevices()).isEmpty());
}

// A missing or foreign module fails each use with the text the user reads, and recovers once the module
// is there again.
TEST(AudioModule, MissingOrForeignModuleFailsTakesAndPlaybackClearly) {
    const ProgramFolderAgain restore;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A playable file, so that only the module can be what is missing.
    const QString audio = folder.filePath(QStringLiteral("take.flac"));
    runTool(QStringLiteral("flac"),
            {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), audio, speechWavPath()});
    ASSERT_TRUE(QFile::exists(audio));

    struct Case {
        const char* name;
        QByteArray moduleContent; // empty: no module file at all
    };
    const Case cases[] = {
        {"missing", QByteArray()},
        {"not a library", QByteArray("this is a shopping list, not a library\n").repeated(100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir moduleFolder;
        ASSERT_TRUE(moduleFolder.isValid());
        // An empty content skips the write, so the "missing" case leaves the folder empty.
        if (!c.moduleContent.isEmpty()) {
            QFile module(audioBackendPath(moduleFolder.path()));
            ASSERT_TRUE(module.open(QIODevice::WriteOnly));
            module.write(c.moduleContent);
        }
        setAudioBackendDirectoryForTesting(moduleFolder.path());

        auto recorder = TalvoAudioRecorder::create();
        // Listing, preWarm and stop fail quietly with an empty list, false and nullopt. Only start
        // throws.
        EXPECT_TRUE(await(recorder->listInputDevices()).isEmpty());
        EXPECT_FALSE(await(recorder->preWarm(std::nullopt)));
        const QString take = folder.filePath(QStringLiteral("never.flac"));
        try {
            await(recorder->start(take, AudioEncoder::flac, std::nullopt));
            ADD_FAILURE() << "a take started without the audio module";
        } catch (const orvel::Exception& error) {
            EXPECT_EQ(error.message(), kModuleMissing);
        }
        // A take that failed to start must leave no file behind.
        EXPECT_FALSE(QFile::exists(take));
        EXPECT_EQ(await(recorder->stop()), std::nullopt);

        TalvoAudioPlayer player;
        try {
            await(player.setSourceFile(audio, QStringLiteral("audio/flac")));
            ADD_FAILURE() << "a file loaded without the audio module";
        } catch (const std::exception& error) {
            // The player adds its own "Could not load" prefix around the module text.
            EXPECT_EQ(orvel::errorText(error),
                      QStringLiteral("Exception: Could not load audio/flac audio: ") + kModuleMissing);
        }
        EXPECT_EQ(player.duration(), std::nullopt);
    }

    // The loader is reset here, before the guard's destructor runs, so the recovery below runs
    // against the program folder.
    setAudioBackendDirectoryForTesting(QString());
    ASSERT_NE(audioBackend(), nullptr);
    TalvoAudioPlayer player;
    await(player.setSourceFile(audio, QStringLiteral("audio/flac")));
    // A positive duration shows that the module loaded again and decoded the file.
    EXPECT_GT(player.duration().value_or(std::chrono::milliseconds(0)).count(), 0);
}
