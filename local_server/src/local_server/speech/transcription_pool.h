#pragma once

#include "local_server/http/spooled_body.h"
#include "local_server/speech/recognizer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace local_server {

struct TranscriptionOutcome {
    QString text;
    int errorStatus = 0; // 0: success
    QString errorCode;
    QString errorMessage;
};

// Decodes and recognises off the HTTP thread on a fixed number of workers, each with its own
// recogniser (all loaded at start). At most `maxQueued` jobs wait; beyond that submit() refuses.
class TranscriptionPool : public QObject {
public:
    using Done = std::function<void(const TranscriptionOutcome&)>;

    TranscriptionPool(const QString& modelDir, int workers, int maxQueued);
    ~TranscriptionPool() override;

    // `done` runs later on this object's thread. False when the queue is full. A waiting job holds
    // its upload's file; the audio is read only when a worker takes it.
    bool submit(BodySlice flac, Done done);

    int workers() const { return workers_; }

private:
    TranscriptionOutcome run(const BodySlice& flac);
    std::unique_ptr<Recognizer> takeRecognizer();
    void giveBack(std::unique_ptr<Recognizer> recognizer);

    int workers_;
    int maxQueued_;
    std::atomic<int> pending_{0};
    std::mutex mutex_;
    std::vector<std::unique_ptr<Recognizer>> idle_;
    QThreadPool threads_;
};

} // namespace local_server
