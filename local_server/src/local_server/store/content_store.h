#pragma once

#include "local_server/http/spooled_body.h"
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
    BodySlice audio;
};

// What users send besides their account: feedback and training samples (audio files in
// <data dir>/training, their texts in the database).
class ContentStore {
public:
    struct TrainingQuota {
        qint64 samples = 10000;                  // per user
        qint64 bytes = 2ll * 1024 * 1024 * 1024; // of audio per user
    };

    ContentStore(Database& database, const QDir& dataDir, TrainingQuota quota);

    // The stored entry as the client reads it.
    QJsonObject addFeedback(const QString& userId, const FeedbackEntry& entry);
    // The training id. The audio file is complete before its row exists, and removed again when the
    // row cannot be written. Throws a 403 ApiError TRAINING_QUOTA_EXCEEDED beyond the user's quota.
    QString addTrainingSample(const QString& userId, const TrainingSample& sample);

private:
    void requireRoomFor(const QString& userId, qint64 bytes);
    void fillMissingSizes();

    Database& db_;
    QDir trainingDir_;
    TrainingQuota quota_;
};

} // namespace local_server
