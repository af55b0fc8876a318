/*
 * Blocking HTTP helpers for the tests. get, post and postJson build headers and hand off to send,
 * which runs a local event loop until the QNetworkAccessManager reply finishes, then copies
 * status, body, final URL and headers into a plain HttpResponse. multipartBody writes
 * multipart/form-data bodies by hand, so tests can leave out fields or pick a quoted boundary.
 */
#include "support/http_client.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace local_server_test {

// A body that is not a JSON object yields an empty object, so errorCode then answers an empty
// string.
QJsonObject HttpResponse::json() const { return QJsonDocument::fromJson(body).object(); }

QString HttpResponse::errorCode() const {
    return json().value(u"error"_s).toObject().value(u"code"_s).toString();
}

HttpResponse HttpClient::get(const QUrl& url, const QString& token) {
    Headers headers;
    // With an empty token the Authorization header is left out entirely.
    if (!token.isEmpty()) headers.append({"Authorization", "Bearer " + token.toLatin1()});
    return send("GET", url, {}, headers);
}

HttpResponse HttpClient::post(const QUrl& url, const QByteArray& body, const QByteArray& contentType,
                              const QString& token) {
    Headers headers{{"Content-Type", contentType}};
    if (!token.isEmpty()) headers.append({"Authorization", "Bearer " + token.toLatin1()});
    return send("POST", url, body, headers);
}

HttpResponse HttpClient::postJson(const QUrl& url, const QJsonObject& body, const QString& token) {
    return post(url, QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json", token);
}

HttpResponse HttpClient::send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                              const Headers& headers, bool followRedirects) {
    QNetworkRequest request(url);
    // NoLessSafeRedirectPolicy follows redirects except from https to http. ManualRedirectPolicy
    // returns the 3xx response itself.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                         : QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    // sendCustomRequest accepts any method together with a body, which the tests use to send "{}"
    // with GET.
    QNetworkReply* reply = manager_.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Caps the wait at 120 s. If nothing arrives, the status attribute is invalid and toInt gives
    // 0.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished again, so entering the loop would
    // only end at the timeout.
    if (!reply->isFinished()) loop.exec();
    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    // After redirects are followed, this is the last URL requested.
    response.finalUrl = reply->url();
    response.contentType = reply->rawHeader("Content-Type");
    response.location = reply->rawHeader("Location");
    for (const auto& [name, value] : reply->rawHeaderPairs())
        response.headers.insert(name.toLower(), value);
    reply->deleteLater();
    return response;
}

// Each part is written as a delimiter line, a Content-Disposition, then filename and Content-Type
// only when fileName is non-empty, a blank line, the value and CRLF. A closing delimiter ends the
// body.
QPair<QByteArray, QByteArray> multipartBody(const QList<FormField>& fields, bool quoteBoundary) {
    const QByteArray boundary = "----talvoTestBoundary7MA4YWxk";
    QByteArray body;
    for (const auto& field : fields) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + field.name + "\"";
        if (!field.fileName.isEmpty()) {
            body += "; filename=\"" + field.fileName + "\"\r\nContent-Type: " + field.contentType;
        }
        body += "\r\n\r\n" + field.value + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    // Quotes appear only in the Content-Type parameter. The body always uses the bare boundary,
    // which is what a quoted parameter stands for.
    const QByteArray shownBoundary = quoteBoundary ? "\"" + boundary + "\"" : boundary;
    return {"multipart/form-data; boundary=" + shownBoundary, body};
}

} // namespace local_server_test
