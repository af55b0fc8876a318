#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <memory>

namespace local_server {

// A request body written to a file in the data directory as it arrives, so that uploads and the
// jobs queued for them hold a file rather than memory. The file is removed with the last owner.
class SpooledBody {
public:
    // Creates an empty, owner-only file in `dir`. Throws std::runtime_error when it cannot.
    explicit SpooledBody(const QDir& dir);
    ~SpooledBody();
    SpooledBody(const SpooledBody&) = delete;
    SpooledBody& operator=(const SpooledBody&) = delete;

    const QString& path() const { return path_; }
    bool append(const QByteArray& bytes); // false when the disk refuses
    void finish();                        // closes the writer
    qint64 size() const { return size_; }

private:
    QString path_;
    std::unique_ptr<QFile> writer_; // until finish()
    qint64 size_ = 0;
};

// A range of a spooled body: the file part of an upload. Readable from any thread.
struct BodySlice {
    std::shared_ptr<SpooledBody> body;
    qint64 offset = 0;
    qint64 size = 0;

    // Throws std::runtime_error when the file cannot be read.
    QByteArray read() const;
    // Copies the range to a new file at `path` (complete or not there at all).
    bool copyTo(const QString& path) const;
};

} // namespace local_server
