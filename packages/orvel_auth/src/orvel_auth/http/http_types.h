#pragma once

#include "orvel_utils/utils/error_text.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace orvel {

struct HttpRequest {
    QByteArray method;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;

    // Header names compare without regard to case.
    std::optional<QByteArray> header(const QByteArray& name) const;
    void setHeader(const QByteArray& name, const QByteArray& value);
};

struct HttpResponse {
    int statusCode = 0;
    QString reasonPhrase;
    QByteArray contentType;
    QByteArray body;

    bool isSuccessful() const { return statusCode >= 200 && statusCode <= 299; }
};

// What a typed operation completes with: an unsuccessful status is a normal result, not a failure.
template <typename T>
struct Response {
    int statusCode = 0;
    bool isSuccessful = false;
    std::optional<T> body;
    // The body text of an unsuccessful response.
    std::optional<QString> error;
    QString reasonPhrase;
};

// Sees every request of a client after its body is converted and before it is sent.
class RequestInterceptor {
public:
    virtual ~RequestInterceptor() = default;
    virtual QCoro::Task<HttpRequest> intercept(HttpRequest request) = 0;
};

// Why a request got no answer; the screens word each differently.
enum class TransportProblem { unreachable, timeout, tls, other };

// No answer: connection refused, name not resolved, TLS, or the transfer timed out.
class HttpTransportError : public Exception {
public:
    explicit HttpTransportError(const QString& message, TransportProblem problem = TransportProblem::other,
                                QUrl url = {})
        : Exception(message), problem_(problem), url_(std::move(url)) {}
    TransportProblem problem() const { return problem_; }
    // The request's address (without credentials), for messages and the log.
    const QUrl& url() const { return url_; }

private:
    TransportProblem problem_;
    QUrl url_;
};

// A phase of an upload that ran out of time (connecting, sending, waiting for the answer).
class HttpTimeoutError : public HttpTransportError {
public:
    using HttpTransportError::HttpTransportError;
};

struct HttpTimeouts {
    std::chrono::milliseconds request{std::chrono::seconds(30)};
    std::chrono::milliseconds upload{std::chrono::seconds(60)};
    // Phased limits of a large upload whose answer may take long (a transcription): the connection must
    // stand within `connect`, the body must keep moving (no `uploadStall` without a byte going out), and
    // the answer gets the caller's wait, never less than `answerAtLeast`.
    std::chrono::milliseconds connect{std::chrono::seconds(10)};
    std::chrono::milliseconds uploadStall{std::chrono::seconds(30)};
    std::chrono::milliseconds answerAtLeast{std::chrono::seconds(60)};
};

} // namespace orvel
