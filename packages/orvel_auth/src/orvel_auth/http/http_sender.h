#pragma once

#include "orvel_auth/http/http_types.h"

#include <QCoroTask>

#include <chrono>
#include <memory>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;

namespace orvel {

// One client's connection to its server: one QNetworkAccessManager, redirects not followed, and a
// transfer timeout on every request so that a dead server cannot hold a caller forever.
class HttpSender {
public:
    explicit HttpSender(HttpTimeouts timeouts = {});
    ~HttpSender();
    HttpSender(const HttpSender&) = delete;
    HttpSender& operator=(const HttpSender&) = delete;

    QCoro::Task<HttpResponse> send(HttpRequest request);
    // Takes ownership of the multipart body.
    QCoro::Task<HttpResponse> sendMultipart(QUrl url, QList<QPair<QByteArray, QByteArray>> headers,
                                            QHttpMultiPart* multipart);
    // Takes ownership of the multipart body. Watched in phases instead of one transfer timeout:
    // see HttpTimeouts; the answer may take `answerWait` (at least `answerAtLeast`) once the body is out.
    QCoro::Task<HttpResponse> sendPhasedUpload(QUrl url, QList<QPair<QByteArray, QByteArray>> headers,
                                               QHttpMultiPart* multipart,
                                               std::chrono::milliseconds answerWait);
    const HttpTimeouts& timeouts() const { return timeouts_; }

private:
    static QCoro::Task<HttpResponse> finish(QNetworkReply* reply, std::chrono::milliseconds timeout);

    std::unique_ptr<QNetworkAccessManager> manager_;
    HttpTimeouts timeouts_;
};

} // namespace orvel
