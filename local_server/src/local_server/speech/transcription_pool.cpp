/*
 * Runs speech recognition on a fixed-size thread pool, with one recogniser loaded per worker at
 * construction. submit() counts each job in pending_ and refuses it once maxQueued_ jobs are
 * counted; the count covers both waiting and running jobs. A worker runs run(), which decodes the
 * FLAC body, borrows a recogniser from idle_ under mutex_, and turns any exception into an error
 * outcome. The count drops before the result is posted back, through a queued call, to the thread
 * that owns this object, where the caller's callback runs.
 */
#include "local_server/speech/transcription_pool.h"

#include "local_server/http/api_error.h"
#include "local_server/speech/flac_decoder.h"

#include <QMetaObject>
#include <QtConcurrent/QtConcurrentMap>

using namespace Qt::StringLiterals;

namespace local_server {

// Both limits are clamped: workers 0 becomes 1, and maxQueued never falls below the worker count,
// so workers 4 with maxQueued 2 still admits 4 jobs.
TranscriptionPool::TranscriptionPool(const QString& modelDir, int workers, int maxQueued)
    : workers_(std::max(1, workers)), maxQueued_(std::max(workers_, maxQueued)) {
    threads_.setMaxThreadCount(workers_);
    // Loading takes most of a second per model: load them side by side.
    std::vector<int> loadSlots(static_cast<size_t>(workers_));
    std::vector<std::unique_ptr<Recognizer>> loaded(loadSlots.size());
    // loadSlots only supplies one element per worker. Each element's offset from data() is that
    // worker's index into loaded, so every model lands in its own slot without a lock. blockingMap
    // returns only when all loads have finished.
    QtConcurrent::blockingMap(&threads_, loadSlots, [&](int& slot) {
        const auto index = static_cast<size_t>(&slot - loadSlots.data());
        loaded[index] = std::make_unique<Recognizer>(modelDir);
    });
    idle_ = std::move(loaded);
}

// Waits for queued and running jobs, so no worker still uses pending_, mutex_ or idle_ once the
// destructor returns.
TranscriptionPool::~TranscriptionPool() { threads_.waitForDone(); }

bool TranscriptionPool::submit(BodySlice flac, Done done) {
    // fetch_add returns the old count. With maxQueued_ 3 and 3 jobs counted, the fourth sees 3,
    // takes its increment back, and is refused.
    if (pending_.fetch_add(1) >= maxQueued_) {
        pending_.fetch_sub(1);
        return false;
    }
    threads_.start([this, flac = std::move(flac), done = std::move(done)]() mutable {
        TranscriptionOutcome outcome = run(flac);
        flac = {}; // the upload's file goes now, not when the answer has been written
        // Decremented before the result is posted, so a new job can be admitted as soon as
        // recognition ends, even while the owning thread is still busy.
        pending_.fetch_sub(1);
        // The queued call on this object makes done run on the thread that owns the pool, never on
        // the worker.
        QMetaObject::invokeMethod(this, [done = std::move(done), outcome = std::move(outcome)] { done(outcome); },
                                  Qt::QueuedConnection);
    });
    return true;
}

// Decoding comes before a recogniser is taken, so a bad upload never holds one. The recogniser is
// returned whether recognize() throws or not. An ApiError keeps its own status, code and message;
// any other std::exception becomes a 500 TRANSCRIPTION_FAILED error that carries its what() text.
TranscriptionOutcome TranscriptionPool::run(const BodySlice& flac) {
    TranscriptionOutcome outcome;
    try {
        const auto samples = decodeFlac(flac.read());
        auto recognizer = takeRecognizer();
        try {
            outcome.text = recognizer->recognize(samples);
        } catch (...) {
            giveBack(std::move(recognizer));
            throw;
        }
        giveBack(std::move(recognizer));
    } catch (const ApiError& error) {
        outcome.errorStatus = error.status();
        outcome.errorCode = error.code();
        outcome.errorMessage = error.message();
    } catch (const std::exception& failure) {
        outcome.errorStatus = 500;
        outcome.errorCode = u"TRANSCRIPTION_FAILED"_s;
        outcome.errorMessage = u"The transcription failed: %1"_s.arg(QString::fromUtf8(failure.what()));
    }
    return outcome;
}

std::unique_ptr<Recognizer> TranscriptionPool::takeRecognizer() {
    // There are as many recognisers as threads, so one is always free for a running job.
    std::lock_guard lock(mutex_);
    auto recognizer = std::move(idle_.back());
    idle_.pop_back();
    return recognizer;
}

void TranscriptionPool::giveBack(std::unique_ptr<Recognizer> recognizer) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(recognizer));
}

} // namespace local_server
