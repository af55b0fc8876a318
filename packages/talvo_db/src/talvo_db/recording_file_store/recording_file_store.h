#pragma once

#include "orvel_utils/store/file_store/file_store.h"
#include "talvo_db/models/data/recording.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>

namespace talvo {

// What names a recording's audio file: its id and container.
struct RecordingFileReference {
    RecordingId id;
    RecordingFileType fileType;

    bool operator==(const RecordingFileReference&) const = default;
};

RecordingFileReference fileReference(const Recording& recording);

// The audio files of the history, in the "recordings" folder of a file store.
class RecordingFileStore {
public:
    static inline const QString folderName = QStringLiteral("recordings");

    explicit RecordingFileStore(std::shared_ptr<orvel::FileStore> fileStore) : fileStore_(std::move(fileStore)) {}

    QCoro::Task<> createDirectory();
    // Removes the folder with everything in it; a failure (for example no folder yet) is ignored.
    QCoro::Task<> deleteAllFiles();
    // Where the file is or would be.
    QCoro::Task<QString> getRecordingPath(RecordingFileReference reference);
    // The same without waiting.
    QString recordingPath(const RecordingFileReference& reference) const;
    QCoro::Task<> deleteRecording(RecordingFileReference reference);
    QCoro::Task<QByteArray> readFileBinary(RecordingFileReference reference);

    // "recordings" joined with "<id>.<extension>" the platform's way. An id that is not a plain name
    // (letters, digits, "-" and "_") throws orvel::FileSystemError.
    static QString relativePath(const RecordingFileReference& reference);

private:
    std::shared_ptr<orvel::FileStore> fileStore_;
};

} // namespace talvo
