/*
 * Stores what users send besides their account: feedback rows, and training samples whose audio
 * goes to a file under the training directory and whose texts go to a database row. Construction
 * creates that directory and fills audio_bytes for rows still at 0, so the per-user byte quota
 * counts every stored sample. addTrainingSample checks the quota, copies the audio to
 * "<id>.<extension>", then inserts the row, and deletes the file again if the insert throws.
 */
#include "local_server/store/content_store.h"

#include <QFile>
#include <QFileInfo>

#include "local_server/http/api_error.h"

#include <SQLiteCpp/Statement.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {
std::string s(const QString& text) { return text.toStdString(); }
} // namespace

ContentStore::ContentStore(Database& database, const QDir& dataDir, TrainingQuota quota)
    : db_(database), trainingDir_(dataDir.filePath(u"training"_s)), quota_(quota) {
    if (!trainingDir_.mkpath(u"."_s)) {
        throw std::runtime_error("cannot create the training directory");
    }
    fillMissingSizes();
}

// Samples stored before sizes were recorded count with the size of their file.
void ContentStore::fillMissingSizes() {
    // Ids and sizes are collected first and written only after the SELECT has been stepped to the
    // end. A file that cannot be found gives size 0, so its row stays at 0 and is looked at again
    // on the next start.
    SQLite::Statement query(db_.sql(), "SELECT id, audio_file FROM training_samples WHERE audio_bytes = 0");
    std::vector<std::pair<std::string, qint64>> sizes;
    while (query.executeStep()) {
        const QString file = QString::fromStdString(query.getColumn(1).getString());
        sizes.emplace_back(query.getColumn(0).getString(), QFileInfo(trainingDir_.filePath(file)).size());
    }
    for (const auto& [id, size] : sizes) {
        SQLite::Statement update(db_.sql(), "UPDATE training_samples SET audio_bytes = ? WHERE id = ?");
        update.bind(1, static_cast<int64_t>(size));
        update.bind(2, id);
        update.exec();
    }
}

// The new sample is counted in. With a quota of 10000 samples and 10000 stored, 10001 > 10000
// refuses. The bytes check adds the upload's size to what is stored. The message shows bytes as
// whole MiB, so 2 GiB reads 2048.
void ContentStore::requireRoomFor(const QString& userId, qint64 bytes) {
    SQLite::Statement query(
        db_.sql(), "SELECT COUNT(*), COALESCE(SUM(audio_bytes), 0) FROM training_samples WHERE user_id = ?");
    query.bind(1, s(userId));
    query.executeStep();
    const qint64 samples = query.getColumn(0).getInt64();
    const qint64 stored = query.getColumn(1).getInt64();
    if (samples + 1 > quota_.samples || stored + bytes > quota_.bytes) {
        throw ApiError(
            403, u"TRAINING_QUOTA_EXCEEDED"_s,
            u"Your training quota is used up (%1 recordings, %2 MiB); no more recordings are accepted."_s
                .arg(quota_.samples)
                .arg(quota_.bytes / (1024 * 1024)));
    }
}

// The returned object repeats the stored values, with created_at as an ISO time string.
QJsonObject ContentStore::addFeedback(const QString& userId, const FeedbackEntry& entry) {
    const QString id = Database::newId();
    const qint64 now = Database::nowMs();
    SQLite::Statement insert(db_.sql(),
        "INSERT INTO feedback (id, user_id, category, rating, feedback, created_at) VALUES (?, ?, ?, ?, ?, ?)");
    insert.bind(1, s(id));
    insert.bind(2, s(userId));
    insert.bind(3, s(entry.category));
    insert.bind(4, entry.rating);
    insert.bind(5, s(entry.text));
    insert.bind(6, static_cast<int64_t>(now));
    insert.exec();
    return QJsonObject{
        {u"id"_s, id},
        {u"category"_s, entry.category},
        {u"rating"_s, entry.rating},
        {u"feedback"_s, entry.text},
        {u"created_at"_s, Database::isoTime(now)},
    };
}

QString ContentStore::addTrainingSample(const QString& userId, const TrainingSample& sample) {
    // The quota is checked before any file is written, so a refused upload leaves nothing on disk.
    requireRoomFor(userId, sample.audio.size);
    const QString id = Database::newId();
    // The name comes from our own id and a fixed set of extensions, never from the client's text.
    const QString fileName = id + u"."_s + sample.fileExtension;
    const QString path = trainingDir_.filePath(fileName);
    if (!sample.audio.copyTo(path))
        throw std::runtime_error("cannot write the training audio file");
    try {
        SQLite::Statement insert(
            db_.sql(), "INSERT INTO training_samples (id, user_id, model, generated_text, user_edited_text, "
                       "transcript_requested_at, audio_file, media_type, created_at, audio_bytes) VALUES (?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, s(id));
        insert.bind(2, s(userId));
        insert.bind(3, s(sample.model));
        insert.bind(4, s(sample.generatedText));
        // bind() with no value binds SQL NULL, so the column is NULL when the user did not edit
        // the text.
        if (sample.userEditedText) insert.bind(5, s(*sample.userEditedText));
        else insert.bind(5);
        insert.bind(6, s(sample.transcriptRequestedAt));
        insert.bind(7, s(fileName));
        insert.bind(8, s(sample.mediaType));
        insert.bind(9, static_cast<int64_t>(Database::nowMs()));
        insert.bind(10, static_cast<int64_t>(sample.audio.size));
        insert.exec();
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    return id;
}

} // namespace local_server
