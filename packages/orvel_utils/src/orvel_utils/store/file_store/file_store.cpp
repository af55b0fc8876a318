/*
 * Carries out file operations for IOFileStore against the local file system, joining each relative
 * path onto the base directory with buildPath. Each operation does its work synchronously inside a
 * coroutine and reports failure by throwing FileSystemError through fail, so the error reaches
 * whoever awaits the task. Directories are created through makeOwnerOnlyDirectory, which also
 * restricts the new folder to its owner.
 */
#include "orvel_utils/store/file_store/file_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvel {
namespace {
// Builds the message as what, a colon and the path, plus the reason in parentheses when given,
// e.g. "Could not delete file: /base/a.txt (Permission denied)".
[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason = {}) {
    QString text = what + QStringLiteral(": ") + path;
    if (!reason.isEmpty()) {
        text += QStringLiteral(" (") + reason + QLatin1Char(')');
    }
    throw FileSystemError(text.toStdString());
}
} // namespace

bool makeOwnerOnlyDirectory(const QString& path) {
    if (!QDir().mkpath(path)) {
        return false;
    }
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QCoro::Task<> IOFileStore::createFolderRecursively(QString path) {
    const QString full = buildPath(path);
    // The folders hold the user's recordings: nobody else on the machine may list or read them.
    if (!makeOwnerOnlyDirectory(full)) {
        fail(QStringLiteral("Could not create directory"), full);
    }
    co_return;
}

QCoro::Task<> IOFileStore::deleteFolder(QString path) {
    const QString full = buildPath(path);
    QDir dir(full);
    // A missing folder is a failure rather than a no-op, so deleting the same folder twice fails
    // the second time.
    if (!dir.exists()) {
        fail(QStringLiteral("Directory not found"), full);
    }
    if (!dir.removeRecursively()) {
        fail(QStringLiteral("Could not delete directory"), full);
    }
    co_return;
}

QCoro::Task<> IOFileStore::deleteFile(QString path) {
    const QString full = buildPath(path);
    QFile file(full);
    if (!file.exists()) {
        fail(QStringLiteral("File not found"), full);
    }
    if (!file.remove()) {
        fail(QStringLiteral("Could not delete file"), full, file.errorString());
    }
    co_return;
}

QCoro::Task<QByteArray> IOFileStore::readFileBinary(QString path) {
    const QString full = buildPath(path);
    QFile file(full);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("Could not open file"), full, file.errorString());
    }
    co_return file.readAll();
}

std::shared_ptr<FileStore> getCommonFileStore(const CommonFileStoreOptions& options) {
    return std::make_shared<IOFileStore>(options);
}

QCoro::Task<QString> getIOSafeLibraryPath() {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    makeOwnerOnlyDirectory(path);
    co_return path;
}

// cleanPath folds the doubled separator when a already ends with one: "a/" and "b" give "a//b",
// then "a/b", shown as "a\b" on Windows.
QString joinPlatformPath(const QString& a, const QString& b) {
    return QDir::toNativeSeparators(QDir::cleanPath(a + QLatin1Char('/') + b));
}

} // namespace orvel
