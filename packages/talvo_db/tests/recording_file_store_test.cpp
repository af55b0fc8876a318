/*
 * Tests where the recording file store places audio files beneath a temporary base folder, and how
 * it reads and deletes them. Each file lives at recordings/ plus the id and the type's extension.
 * The tests cover the extension and media type of each file type and deleting everything before
 * and after files exist. They also check the order of row and file deletion and that ids leading
 * outside the recordings folder are refused.
 */
#include "db_test_support.h"
#include "talvo_db/recording_file_store/recording_file_store.h"

#include <QDir>
#include <QFile>

using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;

namespace {
class RecordingFileStoreTest : public DatabaseTest {
protected:
    QString base() const { return dir.filePath(QStringLiteral("recording_file_store")); }
    // Initialised after the base-class member dir, so base() already points into the temporary
    // directory.
    RecordingFileStore store{orvel::getCommonFileStore({base()})};

    void writeAudio(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};
} // namespace

TEST_F(RecordingFileStoreTest, FilesAreNamedAfterIdAndTypeInTheRecordingsFolder) {
    const RecordingId id(QStringLiteral("0b7c3a36-9f2d-4a77-8d55-3c4c9c1f2e10"));
    const QString sep = QDir::separator();
    const struct {
        RecordingFileType type;
        const char* extension;
        const char* media;
    } cases[] = {{RecordingFileType::wav, "wav", "audio/wav"},
                 {RecordingFileType::aacLc, "m4a", "audio/aac"},
                 {RecordingFileType::flac, "flac", "audio/flac"}};
    for (const auto& c : cases) {
        // The relative path uses the platform separator, while getRecordingPath joins base and
        // folder with '/', which is why the expected string below mixes both.
        EXPECT_EQ(RecordingFileStore::relativePath({id, c.type}),
                  QStringLiteral("recordings") + sep + id.value() + QLatin1Char('.') + QLatin1String(c.extension));
        EXPECT_EQ(mediaType(c.type), QLatin1String(c.media));
    }
    EXPECT_EQ(await(store.getRecordingPath({id, RecordingFileType::flac})),
              base() + QStringLiteral("/recordings") + sep + id.value() + QStringLiteral(".flac"));
}

TEST_F(RecordingFileStoreTest, DeleteAllOnAFirstStartCompletesAndLaterClearsEverything) {
    // On a first start no folder exists yet, and deleting everything must still complete.
    await(store.deleteAllFiles());
    await(store.createDirectory());
    const RecordingFileReference ref{RecordingId::generate(), RecordingFileType::flac};
    writeAudio(await(store.getRecordingPath(ref)), "fLaC-bytes");
    EXPECT_EQ(await(store.readFileBinary(ref)), QByteArray("fLaC-bytes"));
    await(store.deleteAllFiles());
    // The recordings folder itself is removed, not just the files in it.
    EXPECT_FALSE(QDir(base() + QStringLiteral("/recordings")).exists());
    // Reading a removed file throws FileSystemError rather than returning empty bytes.
    EXPECT_THROW(await(store.readFileBinary(ref)), orvel::FileSystemError);
}

TEST_F(RecordingFileStoreTest, DeletingARecordingWhoseFileIsGoneRemovesTheRowThenFails) {
    auto db = open();
    const AppSession session = newSession(db);
    await(store.createDirectory());
    const Recording recording = await(db->recordingsDao()->insertRecording(sampleInsert(session.id)));
    ASSERT_EQ(fileReference(recording), (RecordingFileReference{recording.id, RecordingFileType::flac}));

    // A deletion removes the row first, then the file.
    RecordingsTableCompanion del;
    del.id = recording.id;
    await(db->recordingsDao()->deleteRecording(del));
    // No file was ever written, so the file deletion throws, yet the row removed just before stays
    // gone.
    EXPECT_THROW(await(store.deleteRecording(fileReference(recording))), orvel::FileSystemError);
    EXPECT_EQ(await(db->recordingsDao()->getRecording(recording.id)), std::nullopt);
}

TEST_F(RecordingFileStoreTest, AnIdFromAnAlteredDatabaseCannotReachFilesOutsideTheFolder) {
    await(store.createDirectory());
    const QString outside = base() + QStringLiteral("/outside.flac");
    writeAudio(outside, "not a recording");
    // Parent steps with either separator, a bare "..", and an empty id are all refused.
    for (const char* id : {"../outside", "..", "a/../../outside", "..\\outside", ""}) {
        SCOPED_TRACE(id);
        const RecordingFileReference ref{RecordingId(QString::fromLatin1(id)), RecordingFileType::flac};
        EXPECT_THROW(await(store.deleteRecording(ref)), orvel::FileSystemError);
        EXPECT_THROW(await(store.readFileBinary(ref)), orvel::FileSystemError);
        // Even building the path throws, so no caller is handed a path outside the folder.
        EXPECT_THROW(await(store.getRecordingPath(ref)), orvel::FileSystemError);
    }
    // The decoy file beside the recordings folder survives every attempt.
    EXPECT_TRUE(QFile::exists(outside));
}
