#include "talvo_db/recording_file_store/recording_file_store.h"

#include <QRegularExpression>

namespace talvo {

RecordingFileReference fileReference(const Recording& recording) {
    return RecordingFileReference{recording.id, recording.fileType};
}

QString RecordingFileStore::relativePath(const RecordingFileReference& reference) {
    // The id comes back from the database file; whatever it holds must not lead out of the folder.
    static const QRegularExpression fileName(QStringLiteral("^[0-9A-Za-z_-]+$"));
    if (!fileName.match(reference.id.value()).hasMatch()) {
        throw orvel::FileSystemError("Not a recording file name: " + reference.id.value().toStdString());
    }
    return orvel::joinPlatformPath(folderName,
                                   reference.id.value() + QLatin1Char('.') + fileExtension(reference.fileType));
}

QCoro::Task<> RecordingFileStore::createDirectory() { co_await fileStore_->createFolderRecursively(folderName); }

QCoro::Task<> RecordingFileStore::deleteAllFiles() {
    auto store = fileStore_;
    try {
        co_await store->deleteFolder(folderName);
    } catch (...) {
        // Nothing to clear on a first start; anything else left behind is cleared at the next start.
    }
}

QCoro::Task<QString> RecordingFileStore::getRecordingPath(RecordingFileReference reference) {
    co_return recordingPath(reference);
}

QString RecordingFileStore::recordingPath(const RecordingFileReference& reference) const {
    return fileStore_->basePath() + QLatin1Char('/') + relativePath(reference);
}

QCoro::Task<> RecordingFileStore::deleteRecording(RecordingFileReference reference) {
    auto store = fileStore_;
    co_await store->deleteFile(relativePath(reference));
}

QCoro::Task<QByteArray> RecordingFileStore::readFileBinary(RecordingFileReference reference) {
    auto store = fileStore_;
    co_return co_await store->readFileBinary(relativePath(reference));
}

} // namespace talvo
