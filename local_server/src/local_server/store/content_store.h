#pragma once

#include "local_server/store/database.h"

#include <QDir>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace local_server {

struct FeedbackEntry {
    QString category;
    int rating = 0;
    QString text;
};

struct TrainingSample {
    QString model;
    QString generatedText;
    std::optional<QString> userEditedText;
    QString transcriptRequestedAt;
    QString mediaType;
    QString fileExtension;
    QByteArray audio;
};

// What users send besides their account: feedback and training samples (audio files in
// <data dir>/training, their texts in the database).
class ContentStore {
public:
    ContentStore(Database& database, const QDir& dataDir);

    // The stored entry as the client reads it.
    QJsonObject addFeedback(const QString& userId, const FeedbackEntry& entry);
    // The training id. The audio file is complete before its row exists, and removed again when the
    // row cannot be written.
    QString addTrainingSample(const QString& userId, const TrainingSample& sample);

private:
    Database& db_;
    QDir trainingDir_;
};

} // namespace local_server
