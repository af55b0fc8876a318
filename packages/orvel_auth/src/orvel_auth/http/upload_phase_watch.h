#pragma once

#include "orvel_auth/http/http_types.h"

#include <QTimer>

#include <chrono>
#include <optional>

class QNetworkReply;

namespace orvel {

// "400 ms", "10 s": how a limit reads in a failure text.
QString timeoutText(std::chrono::milliseconds timeout);

// Watches one upload reply through its phases and aborts it when a phase runs out of time: connecting
// (until the first byte of the body goes out), sending (no progress for `uploadStall`), waiting for the
// answer (`answerWait`, at least `answerAtLeast`, from the moment the whole body is out). A long take on
// a slow server therefore gets the time it needs, while a dead connection still fails early.
class UploadPhaseWatch {
public:
    UploadPhaseWatch(QNetworkReply* reply, const HttpTimeouts& limits, std::chrono::milliseconds answerWait);
    UploadPhaseWatch(const UploadPhaseWatch&) = delete;
    UploadPhaseWatch& operator=(const UploadPhaseWatch&) = delete;

    // The failure text of the phase that ran out, if one did.
    const std::optional<QString>& expired() const { return expired_; }

private:
    void arm(std::chrono::milliseconds limit, QString failure);
    void onUploadProgress(qint64 sent, qint64 total);
    void onBodySent();

    QNetworkReply* reply_;
    HttpTimeouts limits_;
    std::chrono::milliseconds answerWait_;
    QTimer timer_;
    QString pendingFailure_;
    std::optional<QString> expired_;
    qint64 sent_ = 0;
    bool bodySent_ = false;
};

} // namespace orvel
