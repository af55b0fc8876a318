/*
 * Routes requests to handlers, which answer through Reply objects. find picks the first registered
 * route whose path matches and whose method agrees. dispatch runs its handler and turns a thrown
 * ApiError or other exception into a JSON error answer. Reply keeps a shared state holding a
 * guarded connection pointer and the request's sequence number, so copies of one Reply answer at
 * most once, and an answer to a closed connection is dropped.
 */
#include "local_server/http/http_router.h"

#include "local_server/http/http_connection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {

QByteArray mediaType(const QByteArray& contentType) {
    // Example: "Application/JSON; charset=utf-8" gives "application/json"; parameters after the
    // first semicolon are dropped.
    return contentType.split(';').first().trimmed().toLower();
}

} // namespace

QByteArray Request::header(const QByteArray& name) const {
    // A linear scan, so with a repeated header the first occurrence wins.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

// Every copy of a Reply shares this state, so sending through one copy stops all the others.
Reply::Reply(HttpConnection* connection, quint64 sequence) : state_(std::make_shared<State>()) {
    state_->connection = connection;
    state_->sequence = sequence;
}

void Reply::write(int status, const QByteArray& contentType, const QByteArray& body,
                  const QByteArray& location) const {
    // Marked sent before the connection check, so even an answer that goes nowhere counts as the
    // single answer.
    if (state_->sent) return;
    state_->sent = true;
    // A late answer to a client that has gone away goes nowhere.
    if (!state_->connection)
        return;
    HttpHeaders headers{{"Content-Type", contentType}};
    if (!location.isEmpty())
        headers.append({"Location", location});
    // A page's own form must carry its true Origin (under "no-referrer" browsers send "Origin: null"),
    // and "same-origin" still gives other sites no referrer. Everything else, the redirect that carries a
    // token above all, keeps "no-referrer".
    if (contentType.startsWith("text/html"))
        headers.append({QByteArray("Referrer-Policy"), QByteArray("same-origin")});
    state_->connection->answer(state_->sequence, status, headers, body);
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

void HttpRouter::route(Method method, const QString& path, BodyKind body, Handler handler) {
    routes_.push_back({method, path, false, body, std::move(handler)});
}

void HttpRouter::prefixRoute(Method method, const QString& prefix, BodyKind body, Handler handler) {
    routes_.push_back({method, prefix, true, body, std::move(handler)});
}

const HttpRouter::Route& HttpRouter::find(Method method, const QString& path) const {
    bool pathKnown = false;
    for (const auto& route : routes_) {
        // A prefix route needs at least one character after the prefix: with prefix /files/,
        // /files/ does not match but /files/a does.
        const bool matches = route.prefix ? path.startsWith(route.path) && path.size() > route.path.size()
                                          : path == route.path;
        if (!matches) continue;
        // Remembered so that a path served under another method gets 405 rather than 404.
        pathKnown = true;
        if (route.method == method)
            return route;
    }
    if (pathKnown)
        throw ApiError(405, u"METHOD_NOT_ALLOWED"_s, u"This method is not allowed here."_s);
    throw ApiError(404, u"NOT_FOUND"_s, u"No such route: %1"_s.arg(path.left(200)));
}

qint64 HttpRouter::maxBody(BodyKind kind) {
    // Every kind except Multipart, None included, is held to the small limit.
    return kind == BodyKind::Multipart ? kMaxUploadBytes : kMaxSmallBodyBytes;
}

void HttpRouter::requireContentType(BodyKind kind, const QByteArray& contentType) {
    // JSON bodies are checked by JsonBody after the token (a request without one gets 401 first);
    // multipart bodies by their parser.
    if (kind == BodyKind::Form && mediaType(contentType) != "application/x-www-form-urlencoded") {
        throw ApiError(415, u"UNSUPPORTED_MEDIA_TYPE"_s,
                       u"The request body must be application/x-www-form-urlencoded."_s);
    }
}

void HttpRouter::dispatch(const Route& route, Request& request, const Reply& reply) {
    try {
        // pathRest is the text after the prefix; /files/a under prefix /files/ gives a.
        if (route.prefix)
            request.pathRest = request.path.mid(route.path.size());
        route.handler(request, reply);
    } catch (const ApiError& error) {
        reply.error(error);
    } catch (const std::exception& failure) {
        qWarning("request to %s failed: %s", qPrintable(request.path), failure.what());
        reply.error(ApiError(500, u"INTERNAL_ERROR"_s, u"The server could not complete the request."_s));
    }
}

} // namespace local_server
