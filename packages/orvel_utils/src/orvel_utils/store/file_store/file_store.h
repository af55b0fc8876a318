#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <stdexcept>

namespace orvel {

// A failed file operation, naming the path.
class FileSystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// File operations on paths relative to a base directory.
class FileStore {
public:
    virtual ~FileStore() = default;
    virtual QString basePath() const = 0;
    virtual QCoro::Task<> createFolderRecursively(QString path) = 0;
    virtual QCoro::Task<> deleteFolder(QString path) = 0;
    virtual QCoro::Task<> deleteFile(QString path) = 0;
    virtual QCoro::Task<QByteArray> readFileBinary(QString path) = 0;
};

struct CommonFileStoreOptions {
    QString basePath;
};

// The local file system. Paths are basePath + "/" + path; the relative part may carry the platform's
// own separators. Folders it creates are owner-only (0700).
class IOFileStore : public FileStore {
public:
    explicit IOFileStore(const CommonFileStoreOptions& options) : basePath_(options.basePath) {}

    QString basePath() const override { return basePath_; }
    QCoro::Task<> createFolderRecursively(QString path) override;
    QCoro::Task<> deleteFolder(QString path) override;
    QCoro::Task<> deleteFile(QString path) override;
    QCoro::Task<QByteArray> readFileBinary(QString path) override;

    QString buildPath(const QString& path) const { return basePath_ + QLatin1Char('/') + path; }

private:
    QString basePath_;
};

// The single place that chooses the file store implementation.
std::shared_ptr<FileStore> getCommonFileStore(const CommonFileStoreOptions& options);

// The per-user application data directory, created when missing and kept owner-only (0700).
QCoro::Task<QString> getIOSafeLibraryPath();

// Creates the directory with its parents and makes the directory itself owner-only (0700); parents that
// already existed keep their permissions. False when either step fails.
bool makeOwnerOnlyDirectory(const QString& path);

// The platform's own way of joining two path pieces (a backslash on Windows).
QString joinPlatformPath(const QString& a, const QString& b);

} // namespace orvel
