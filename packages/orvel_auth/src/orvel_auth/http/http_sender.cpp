/*
 * Turns HttpRequest values into QNetworkAccessManager requests and awaits the replies. Each
 * outcome becomes an HttpResponse or a thrown timeout or transport error. send and sendMultipart
 * hand the reply straight to finish, and sendPhasedUpload does so unless its upload watch reports
 * an expired limit. finish deletes the reply, waits for it, classifies failures and reads the
 * status, phrase, content type and body. Redirects are not followed, and error addresses have user
 * info, query and fragment removed.
 */
#include "orvel_auth/http/http_sender.h"

#include "orvel_auth/http/status_phrase.h"
#include "orvel_auth/http/upload_phase_watch.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QStringDecoder>

namespace orvel {

// Header names are compared case-insensitively, and the first match wins.
std::optional<QByteArray> HttpRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

// Replaces the value of the first case-insensitive match, keeping that entry's name spelling and
// position. With no match, the header is appended.
void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value) {
    for (auto& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    headers.append({name, value});
}

namespace {
QNetworkRequest networkRequest(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers,
                               std::chrono::milliseconds timeout) {
    QNetworkRequest request(url);
    // With manual policy, a redirect comes back as a 3xx response instead of being followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The count is cast to int. A value of 0 turns Qt's transfer timeout off.
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    return request;
}

// Qt hands the status line's bytes over as Latin-1; servers that send non-ASCII mostly mean UTF-8. A peer
// without a phrase (every HTTP/2 peer, which Qt prefers over TLS) gets the standard one, so that error
// texts built from it still say what went wrong.
QString reasonPhrase(const QString& latin1, int statusCode) {
    if (latin1.isEmpty()) {
        return standardReasonPhrase(statusCode);
    }
    // Turns the Latin-1 text back into its bytes, then tries UTF-8. For example, bytes C3 A9 shown
    // as two Latin-1 characters become one é. Bytes that are not valid UTF-8 keep the Latin-1
    // text.
    const QByteArray raw = latin1.toLatin1();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(raw);
    return utf8.hasError() ? latin1 : decoded;
}

// Maps Qt's error codes to a coarse kind: connection, lookup and proxy failures are unreachable,
// handshake failures are tls, and the rest are other.
TransportProblem transportProblem(const QNetworkReply& reply) {
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::UnknownNetworkError:
        return TransportProblem::unreachable;
    case QNetworkReply::SslHandshakeFailedError:
        return TransportProblem::tls;
#if QT_CONFIG(ssl)
    case QNetworkReply::RemoteHostClosedError:
        // Schannel reports a peer that answers the TLS greeting with plain text (an http:// server behind
        // an https:// address) as a closed connection: before any encrypted session, that is TLS failing.
        return reply.url().scheme() == QLatin1String("https") &&
                       reply.sslConfiguration().sessionCipher().isNull()
                   ? TransportProblem::tls
                   : TransportProblem::other;
#endif
    default:
        return TransportProblem::other;
    }
}
} // namespace

HttpSender::HttpSender(HttpTimeouts timeouts)
    : manager_(std::make_unique<QNetworkAccessManager>()), timeouts_(timeouts) {}

HttpSender::~HttpSender() = default;

QCoro::Task<HttpResponse> HttpSender::send(HttpRequest request) {
    const auto netRequest = networkRequest(request.url, request.headers, timeouts_.request);
    QNetworkReply* reply = request.body ? manager_->sendCustomRequest(netRequest, request.method, *request.body)
                                        : manager_->sendCustomRequest(netRequest, request.method);
    co_return co_await finish(reply, timeouts_.request);
}

QCoro::Task<HttpResponse> HttpSender::sendMultipart(QUrl url, QList<QPair<QByteArray, QByteArray>> headers,
                                                    QHttpMultiPart* multipart) {
    QNetworkReply* reply = manager_->post(networkRequest(url, headers, timeouts_.upload), multipart);
    // Parenting the multipart to the reply deletes it together with the reply.
    multipart->setParent(reply);
    co_return co_await finish(reply, timeouts_.upload);
}

QCoro::Task<HttpResponse> HttpSender::sendPhasedUpload(QUrl url, QList<QPair<QByteArray, QByteArray>> headers,
                                                       QHttpMultiPart* multipart,
                                                       std::chrono::milliseconds answerWait) {
    // A zero transfer timeout turns Qt's own limit off. UploadPhaseWatch applies limits from
    // timeouts_ and answerWait instead.
    QNetworkReply* reply =
        manager_->post(networkRequest(url, headers, std::chrono::milliseconds(0)), multipart);
    multipart->setParent(reply);
    const UploadPhaseWatch watch(reply, timeouts_, answerWait);
    if (!reply->isFinished()) {
        co_await qCoro(reply).waitForFinished(std::chrono::milliseconds(-1));
    }
    // When the watch reports a passed limit, its text becomes the timeout error and the reply is
    // only scheduled for deletion, not read.
    if (watch.expired()) {
        reply->deleteLater();
        const QUrl address = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
        throw HttpTimeoutError(*watch.expired(), TransportProblem::timeout, address);
    }
    // The reply has finished here, so finish skips its wait. The timeout argument is used only in
    // the wording of a cancellation error.
    co_return co_await finish(reply, timeouts_.upload);
}

QCoro::Task<HttpResponse> HttpSender::finish(QNetworkReply* rawReply, std::chrono::milliseconds timeout) {
    // The deleter calls deleteLater, which defers deletion to the event loop. The unique_ptr
    // guarantees this on every exit, including throws.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(rawReply, [](QNetworkReply* r) { r->deleteLater(); });
    if (!reply->isFinished()) {
        co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
    }
    const QUrl address =
        reply->url().adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    // Nothing here aborts a reply, so a cancellation is the transfer timeout firing.
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) {
        throw HttpTimeoutError(
            QStringLiteral("The server did not answer within %1").arg(timeoutText(timeout)),
            TransportProblem::timeout, address);
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No HTTP status means no answer arrived, so the failure is classed from the reply's network
    // error.
    if (!status.isValid()) {
        throw HttpTransportError(reply->errorString(), transportProblem(*reply), address);
    }
    HttpResponse response;
    response.statusCode = status.toInt();
    response.reasonPhrase = reasonPhrase(
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), response.statusCode);
    // rawHeader yields an empty array when the header is absent.
    response.contentType = reply->rawHeader("Content-Type");
    response.body = reply->readAll();
    co_return response;
}

} // namespace orvel
