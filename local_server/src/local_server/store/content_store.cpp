#include "local_server/store/content_store.h"

#include <QFile>
#include <QSaveFile>

#include <SQLiteCpp/Statement.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {
std::string s(const QString& text) { return text.toStdString(); }
} // namespace

ContentStore::ContentStore(Database& database, const QDir& dataDir)
    : db_(database), trainingDir_(dataDir.filePath(u"training"_s)) {
    if (!trainingDir_.mkpath(u"."_s)) {
        throw std::runtime_error("cannot create the training directory");
    }
}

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
    const QString id = Database::newId();
    // The name comes from our own id and a fixed set of extensions, never from the client's text.
    const QString fileName = id + u"."_s + sample.fileExtension;
    const QString path = trainingDir_.filePath(fileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(sample.audio) != sample.audio.size() || !file.commit()) {
        throw std::runtime_error("cannot write the training audio file");
    }
    try {
        SQLite::Statement insert(db_.sql(),
            "INSERT INTO training_samples (id, user_id, model, generated_text, user_edited_text, "
            "transcript_requested_at, audio_file, media_type, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, s(id));
        insert.bind(2, s(userId));
        insert.bind(3, s(sample.model));
        insert.bind(4, s(sample.generatedText));
        if (sample.userEditedText) insert.bind(5, s(*sample.userEditedText));
        else insert.bind(5);
        insert.bind(6, s(sample.transcriptRequestedAt));
        insert.bind(7, s(fileName));
        insert.bind(8, s(sample.mediaType));
        insert.bind(9, static_cast<int64_t>(Database::nowMs()));
        insert.exec();
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    return id;
}

} // namespace local_server
