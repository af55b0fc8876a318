/*
 * Manages the temporary file for a request body. The constructor creates it, append writes to it
 * unbuffered and counts the bytes until finish closes the writer, and the destructor removes it.
 * BodySlice reads or copies a range of that file.
 */
#include "local_server/http/spooled_body.h"

#include <QSaveFile>
#include <QTemporaryFile>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace local_server {

SpooledBody::SpooledBody(const QDir& dir) {
    QTemporaryFile file(dir.filePath(u"upload-XXXXXX"_s));
    // The file stays on disk when the QTemporaryFile goes out of scope; the destructor removes it.
    file.setAutoRemove(false);
    if (!file.open())
        throw std::runtime_error("cannot create an upload file");
    path_ = file.fileName();
    file.close();
    writer_ = std::make_unique<QFile>(path_);
    // Reopened under its own QFile so the writer outlives the constructor; if that open fails, the
    // file is removed before throwing.
    if (!writer_->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        QFile::remove(path_);
        throw std::runtime_error("cannot write an upload file");
    }
}

SpooledBody::~SpooledBody() {
    writer_.reset();
    QFile::remove(path_);
}

bool SpooledBody::append(const QByteArray& bytes) {
    // After finish, writer_ is gone and every append fails; size_ counts only appends that were
    // written whole.
    if (!writer_ || writer_->write(bytes) != bytes.size())
        return false;
    size_ += bytes.size();
    return true;
}

void SpooledBody::finish() {
    writer_.reset();
}

QByteArray BodySlice::read() const {
    QFile file(body->path());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        throw std::runtime_error("cannot read an upload file");
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        throw std::runtime_error("an upload file is shorter than its request");
    return bytes;
}

bool BodySlice::copyTo(const QString& path) const {
    QFile source(body->path());
    if (!source.open(QIODevice::ReadOnly) || !source.seek(offset))
        return false;
    // QSaveFile only replaces path on commit, so an early return leaves no partial file.
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 kChunk = 1024 * 1024;
    for (qint64 left = size; left > 0;) {
        const QByteArray chunk = source.read(std::min(kChunk, left));
        if (chunk.isEmpty() || target.write(chunk) != chunk.size())
            return false;
        left -= chunk.size();
    }
    return target.commit();
}

} // namespace local_server
