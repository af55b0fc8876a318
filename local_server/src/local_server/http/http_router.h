#pragma once

#include "local_server/http/api_error.h"
#include "local_server/http/spooled_body.h"

#include <QHostAddress>
#include <QJsonValue>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace local_server {

class HttpConnection;

enum class Method { Get, Post, Other };

// What a route accepts as its body. Small bodies are held in memory (charged to the server's memory
// budget), uploads are written to a file as they arrive.
enum class BodyKind {
    None,      // no body expected; a small one is read and ignored
    Json,      // application/json, in memory
    Form,      // application/x-www-form-urlencoded, in memory
    Multipart, // multipart/form-data, spooled to a file
};

// Everything a handler needs from a request.
struct Request {
    Method method = Method::Other;
    QString path;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;                     // in-memory bodies
    std::shared_ptr<SpooledBody> upload; // spooled bodies
    QHostAddress remoteAddress;
    QString pathRest; // the part after a prefix route

    QByteArray header(const QByteArray& name) const; // case-insensitive, empty when absent
};

// One answer to one request; may be kept and used later (after work on another thread). Writing
// to a client that has gone away does nothing.
class Reply {
public:
    Reply(HttpConnection* connection, quint64 sequence);

    void json(int status, const QJsonValue& body) const;
    void error(const ApiError& error) const;
    void html(int status, const QString& page) const;
    void redirect(const QUrl& location) const;
    bool sent() const { return state_->sent; }

private:
    struct State {
        QPointer<HttpConnection> connection;
        quint64 sequence = 0;
        bool sent = false;
    };
    void write(int status, const QByteArray& contentType, const QByteArray& body,
               const QByteArray& location = {}) const;
    std::shared_ptr<State> state_;
};

using Handler = std::function<void(const Request&, const Reply&)>;

// Exact routes by path and method, prefix routes for paths with a parameter, a JSON 404/405 for
// everything else. A handler may throw ApiError to refuse a request.
class HttpRouter {
public:
    // Multipart bodies, with their framing and text fields.
    static constexpr qint64 kMaxUploadBytes = 64ll * 1024 * 1024;
    // JSON and form bodies, held in memory: room for the longest fields with some to spare.
    static constexpr qint64 kMaxSmallBodyBytes = 512 * 1024;

    struct Route {
        Method method;
        QString path;
        bool prefix;
        BodyKind body;
        Handler handler;
    };

    void route(Method method, const QString& path, BodyKind body, Handler handler);
    void prefixRoute(Method method, const QString& prefix, BodyKind body, Handler handler);

    // The route for a request line; throws the 404 or 405 ApiError when there is none.
    const Route& find(Method method, const QString& path) const;
    // Largest body a route takes.
    static qint64 maxBody(BodyKind kind);
    // Throws a 415 ApiError when a form's content type is not that of a form.
    static void requireContentType(BodyKind kind, const QByteArray& contentType);
    // Runs the handler, turning its refusals into answers.
    static void dispatch(const Route& route, Request& request, const Reply& reply);

private:
    std::vector<Route> routes_;
};

} // namespace local_server
