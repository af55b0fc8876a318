#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QUrl>

namespace local_server_test {

struct HttpResponse {
    int status = 0;
    QByteArray body;
    QUrl finalUrl;
    QByteArray contentType;
    QByteArray location;
    QHash<QByteArray, QByteArray> headers; // by lower-case name

    QJsonObject json() const;
    QString errorCode() const; // error.code of an error body
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Blocking HTTP requests for tests (the event loop runs while waiting).
class HttpClient {
public:
    HttpResponse get(const QUrl& url, const QString& token = {});
    HttpResponse post(const QUrl& url, const QByteArray& body, const QByteArray& contentType = "application/json",
                      const QString& token = {});
    HttpResponse postJson(const QUrl& url, const QJsonObject& body, const QString& token = {});
    // Sends any method, following redirects when asked.
    HttpResponse send(const QByteArray& method, const QUrl& url, const QByteArray& body, const Headers& headers,
                      bool followRedirects = false);

private:
    QNetworkAccessManager manager_;
};

struct FormField {
    QByteArray name;
    QByteArray value;
    QByteArray fileName;    // non-empty: a file part
    QByteArray contentType; // of a file part
};

// A multipart/form-data body; the boundary goes into the content type quoted or not.
QPair<QByteArray, QByteArray> multipartBody(const QList<FormField>& fields, bool quoteBoundary = false);

} // namespace local_server_test
