/*
 * Times the phases of one upload reply with a single single-shot timer. Each phase re-arms it with
 * its own limit and failure text: connecting in the constructor, a stall limit on each upload
 * progress, the answer wait once the body is fully out, and the stall limit again while the
 * answer's body arrives. On expiry the current text becomes expired() and the reply is aborted, so
 * a caller can tell a phase timeout from any other failure.
 */
#include "orvel_auth/http/upload_phase_watch.h"

#include <QNetworkReply>

#include <algorithm>

namespace orvel {

// 10000 ms reads "10 s", 400 ms reads "400 ms", and 1500 ms reads "1500 ms".
QString timeoutText(std::chrono::milliseconds timeout) {
    const auto ms = timeout.count();
    if (ms % 1000 == 0) {
        return QStringLiteral("%1 s").arg(ms / 1000);
    }
    return QStringLiteral("%1 ms").arg(ms);
}

UploadPhaseWatch::UploadPhaseWatch(QNetworkReply* reply, const HttpTimeouts& limits,
                                   std::chrono::milliseconds answerWait)
    : reply_(reply), limits_(limits), answerWait_(std::max(answerWait, limits.answerAtLeast)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, reply_, [this] {
        // Set before abort() so that whatever handles the aborted reply already sees which phase
        // ran out.
        expired_ = pendingFailure_;
        reply_->abort();
    });
    QObject::connect(reply_, &QNetworkReply::uploadProgress, &timer_,
                     [this](qint64 sent, qint64 total) { onUploadProgress(sent, total); });
    // (requestSent is no help: it comes once the headers are out, long before a large body.)
    // Once the answer has begun, its body must keep coming like the upload had to.
    QObject::connect(reply_, &QNetworkReply::downloadProgress, &timer_, [this](qint64 received, qint64) {
        if (received > 0) {
            // Marking the body as sent makes any later upload progress be ignored.
            bodySent_ = true;
            arm(limits_.uploadStall,
                QStringLiteral("The server's answer stalled for %1").arg(timeoutText(limits_.uploadStall)));
        }
    });
    arm(limits_.connect,
        QStringLiteral("Could not connect to the server within %1").arg(timeoutText(limits_.connect)));
}

void UploadPhaseWatch::arm(std::chrono::milliseconds limit, QString failure) {
    pendingFailure_ = std::move(failure);
    timer_.start(limit);
}

void UploadPhaseWatch::onUploadProgress(qint64 sent, qint64 total) {
    // A progress report that does not add bytes does not re-arm the timer, so repeated counts
    // cannot extend the stall limit.
    if (bodySent_ || sent <= sent_) {
        return;
    }
    sent_ = sent;
    // With an unknown total (0 or less), the answer phase starts only through download progress.
    if (total > 0 && sent >= total) {
        onBodySent();
        return;
    }
    arm(limits_.uploadStall,
        QStringLiteral("The upload stalled: nothing went out for %1").arg(timeoutText(limits_.uploadStall)));
}

void UploadPhaseWatch::onBodySent() {
    if (bodySent_) {
        return;
    }
    bodySent_ = true;
    arm(answerWait_, QStringLiteral("The server did not answer within %1").arg(timeoutText(answerWait_)));
}

} // namespace orvel
