#pragma once

#include "local_server/http/api_error.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonValue>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace local_server {

// Everything a handler needs from a request, copied out of the server's request object, which
// lives only until the handler returns.
struct Request {
    QHttpServerRequest::Method method = QHttpServerRequest::Method::Unknown;
    QString path;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHostAddress remoteAddress;
    QString pathRest; // the part after a prefix route

    QByteArray header(const QByteArray& name) const; // case-insensitive, empty when absent
};

// One answer to one request; may be kept and used later (after work on another thread). Writing
// to a client that has gone away does nothing.
class Reply {
public:
    Reply(QHttpServerResponder responder, QTcpSocket* socket);

    void json(int status, const QJsonValue& body) const;
    void error(const ApiError& error) const;
    void html(int status, const QString& page) const;
    void redirect(const QUrl& location) const;
    bool sent() const { return state_->sent; }

private:
    struct State {
        std::unique_ptr<QHttpServerResponder> responder;
        QPointer<QTcpSocket> socket;
        bool sent = false;
    };
    void write(int status, const QByteArray& contentType, const QByteArray& body,
               const QByteArray& location = {}) const;
    std::shared_ptr<State> state_;
};

using Handler = std::function<void(const Request&, const Reply&)>;

// Exact routes by path and method, prefix routes for paths with a parameter, a JSON 404/405 for
// everything else and the body size limit. A handler may throw ApiError to refuse a request.
class HttpRouter : public QAbstractHttpServer {
public:
    static constexpr qint64 kMaxBodyBytes = 64ll * 1024 * 1024;

    explicit HttpRouter(QObject* parent = nullptr);

    void route(QHttpServerRequest::Method method, const QString& path, Handler handler);
    void prefixRoute(QHttpServerRequest::Method method, const QString& prefix, Handler handler);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Route {
        QHttpServerRequest::Method method;
        QString path;
        bool prefix;
        Handler handler;
    };
    std::vector<Route> routes_;
};

} // namespace local_server
