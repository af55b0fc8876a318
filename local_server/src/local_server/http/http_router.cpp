#include "local_server/http/http_router.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace local_server {

QByteArray Request::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

Reply::Reply(QHttpServerResponder responder, QTcpSocket* socket)
    : state_(std::make_shared<State>()) {
    state_->responder = std::make_unique<QHttpServerResponder>(std::move(responder));
    state_->socket = socket;
}

void Reply::write(int status, const QByteArray& contentType, const QByteArray& body,
                  const QByteArray& location) const {
    if (state_->sent) return;
    state_->sent = true;
    // The responder holds a raw socket pointer: a late answer to a client that has gone away
    // must not touch it.
    if (!state_->socket || state_->socket->state() != QAbstractSocket::ConnectedState) return;
    auto code = static_cast<QHttpServerResponder::StatusCode>(status);
    if (location.isEmpty()) {
        state_->responder->write(body, contentType, code);
    } else {
        state_->responder->write(body, {{"Content-Type", contentType}, {"Location", location}}, code);
    }
}

void Reply::json(int status, const QJsonValue& body) const {
    QByteArray text;
    if (body.isObject()) text = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray()) text = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    else if (body.isBool()) text = body.toBool() ? "true" : "false";
    else text = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    write(status, "application/json", text);
}

void Reply::error(const ApiError& error) const {
    write(error.status(), "application/json", error.toJson());
}

void Reply::html(int status, const QString& page) const {
    write(status, "text/html; charset=utf-8", page.toUtf8());
}

void Reply::redirect(const QUrl& location) const {
    write(303, "text/plain", "See Other", location.toEncoded());
}

HttpRouter::HttpRouter(QObject* parent) : QAbstractHttpServer(parent) {}

void HttpRouter::route(QHttpServerRequest::Method method, const QString& path, Handler handler) {
    routes_.push_back({method, path, false, std::move(handler)});
}

void HttpRouter::prefixRoute(QHttpServerRequest::Method method, const QString& prefix,
                             Handler handler) {
    routes_.push_back({method, prefix, true, std::move(handler)});
}

bool HttpRouter::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    Request copy;
    copy.method = request.method();
    copy.url = request.url();
    copy.path = copy.url.path();
    copy.headers = request.headers();
    copy.remoteAddress = request.remoteAddress();
    Reply reply(makeResponder(request, socket), socket);

    const Route* found = nullptr;
    bool pathKnown = false;
    for (const auto& route : routes_) {
        const bool matches = route.prefix
            ? copy.path.startsWith(route.path) && copy.path.size() > route.path.size()
            : copy.path == route.path;
        if (!matches) continue;
        pathKnown = true;
        if (route.method == copy.method) {
            found = &route;
            if (route.prefix) copy.pathRest = copy.path.mid(route.path.size());
            break;
        }
    }
    try {
        if (!found && pathKnown) {
            throw ApiError(405, u"METHOD_NOT_ALLOWED"_s, u"This method is not allowed here."_s);
        }
        if (!found) throw ApiError(404, u"NOT_FOUND"_s, u"No such route: %1"_s.arg(copy.path));
        if (request.body().size() > kMaxBodyBytes) {
            throw ApiError(413, u"PAYLOAD_TOO_LARGE"_s, u"The request body exceeds 64 MiB."_s);
        }
        copy.body = request.body();
        found->handler(copy, reply);
    } catch (const ApiError& error) {
        reply.error(error);
    } catch (const std::exception& failure) {
        qWarning("request to %s failed: %s", qPrintable(copy.path), failure.what());
        reply.error(ApiError(500, u"INTERNAL_ERROR"_s, u"The server could not complete the request."_s));
    }
    return true;
}

void HttpRouter::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    Reply reply(makeResponder(request, socket), socket);
    reply.error(ApiError(404, u"NOT_FOUND"_s, u"No such route."_s));
}

} // namespace local_server
