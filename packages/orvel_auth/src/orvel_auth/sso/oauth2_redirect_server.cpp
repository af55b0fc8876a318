#include "orvel_auth/sso/oauth2_redirect_server.h"

#include "orvel_auth/sso/callback_request.h"
#include "orvel_auth/utils/iso_date_time.h"
#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"

#include <QAbstractHttpServer>
#include <QCoroSignal>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace orvel {

// Every request, whatever its path or method, goes to the redirect server's handler.
class CallbackListener : public QAbstractHttpServer {
public:
    explicit CallbackListener(OAuth2RedirectServer* owner) : owner_(owner) {}
    static QHttpServerResponder responderFor(const QHttpServerRequest& request, QTcpSocket* socket) {
        return makeResponder(request, socket);
    }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        // A closed listener lingers until its deferred deletion; it serves nothing more.
        if (owner_ && owner_->server_.get() == this) {
            owner_->handleRequest(request, socket);
        } else {
            socket->abort();
        }
        return true;
    }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override { handleRequest(request, socket); }

private:
    QPointer<OAuth2RedirectServer> owner_;
};

namespace {
const QByteArray htmlType = "text/html; charset=utf-8";

QString randomState() {
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

void answer(const QHttpServerRequest& request, QTcpSocket* socket, QHttpServerResponder::StatusCode status,
            const QByteArray& body, std::optional<QByteArray> contentType) {
    auto responder = CallbackListener::responderFor(request, socket);
    responder.writeStatusLine(status);
    if (contentType) {
        responder.writeHeader("Content-Type", *contentType);
    }
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeHeader("Connection", "close");
    responder.writeBody(body);
    // The answered connection outlives the listener, which may be closed right after this answer, so
    // that the browser still gets the whole page.
    socket->setParent(nullptr);
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
}

const QByteArray successPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Login successful</title></head>"
    "<body style=\"font-family: sans-serif\"><h2>Login successful</h2><p>You can close this window.</p>"
    "<script>window.close();</script></body></html>";
} // namespace

OAuth2RedirectServer::OAuth2RedirectServer() = default;
OAuth2RedirectServer::~OAuth2RedirectServer() = default;

std::shared_ptr<OAuth2RedirectServer> OAuth2RedirectServer::create() {
    return std::shared_ptr<OAuth2RedirectServer>(new OAuth2RedirectServer());
}

QCoro::Task<QUrl> OAuth2RedirectServer::start() {
    auto self = shared_from_this();
    if (server_) {
        throw Exception(QStringLiteral("Server already running"));
    }
    auto listener = std::make_unique<CallbackListener>(this);
    auto* tcp = new QTcpServer(listener.get());
    if (!tcp->listen(QHostAddress(QHostAddress::LocalHost), 0)) {
        throw Exception(QStringLiteral("Could not listen on the loopback interface: ") + tcp->errorString());
    }
    listener->bind(tcp);
    state_ = randomState();
    const quint16 port = tcp->serverPort();
    server_ = std::move(listener);
    // The state goes in the path as well as the query: a server that replaces the callback's query with
    // its own still brings it back.
    QUrl url(QStringLiteral("http://127.0.0.1:%1/callback/%2").arg(port).arg(state_));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("state"), state_);
    url.setQuery(query);
    co_return url;
}

QCoro::Task<> OAuth2RedirectServer::stop() {
    auto self = shared_from_this();
    close();
    co_return;
}

void OAuth2RedirectServer::close() {
    // Dropped later: this may run inside one of the listener's own request handlers.
    if (auto* listener = server_.release()) {
        for (auto* tcp : listener->findChildren<QTcpServer*>()) {
            tcp->close();
        }
        listener->deleteLater();
    }
}

QCoro::Task<AuthSession> OAuth2RedirectServer::session() {
    auto self = shared_from_this();
    while (!isCompleted_) {
        co_await qCoro(this, &OAuth2RedirectServer::completed);
    }
    if (error_) {
        std::rethrow_exception(error_);
    }
    co_return *session_;
}

void OAuth2RedirectServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    using Status = QHttpServerResponder::StatusCode;
    const CallbackRequest callback = CallbackRequest::read(request.url(), state_);
    switch (callback.kind) {
    case CallbackRequest::Kind::notFound:
        answer(request, socket, Status::NotFound, "Not Found", std::nullopt);
        return;
    case CallbackRequest::Kind::wrongState:
        logLine(QStringLiteral("Refused a sign-on callback without the expected state"));
        answer(request, socket, Status::BadRequest, "Invalid state", std::nullopt);
        return;
    case CallbackRequest::Kind::failure:
        answer(request, socket, Status::Ok, callbackFailurePage(callback.error), htmlType);
        completeWithError(std::make_exception_ptr(Exception(QStringLiteral("OAuth2 error: ") + callback.error)));
        return;
    case CallbackRequest::Kind::incomplete:
        answer(request, socket, Status::BadRequest, "Missing code or state", std::nullopt);
        return;
    case CallbackRequest::Kind::session:
        break;
    }
    answer(request, socket, Status::Ok, successPage, htmlType);
    // The pause lets the browser receive the page before the listener goes away.
    std::weak_ptr<OAuth2RedirectServer> weak = weak_from_this();
    QTimer::singleShot(500, this, [weak, id = callback.sessionId, secret = callback.token, expiry = callback.expiresAt] {
        if (auto self = weak.lock()) {
            self->finishSignIn(id, secret, expiry);
        }
    });
}

void OAuth2RedirectServer::finishSignIn(QString sessionId, QString token, QString expiresAt) {
    const auto expiry = parseIsoDateTime(expiresAt);
    if (!expiry) {
        logLine(QStringLiteral("The sign-on callback's \"expires_at\" is not a date-time; still waiting"));
        return;
    }
    completeWithSession(AuthSession{sessionId, token, *expiry});
}

void OAuth2RedirectServer::completeWithSession(AuthSession session) {
    if (!isCompleted_) {
        isCompleted_ = true;
        session_ = std::move(session);
        emit completed();
    }
    close();
}

void OAuth2RedirectServer::completeWithError(std::exception_ptr error) {
    if (!isCompleted_) {
        isCompleted_ = true;
        error_ = std::move(error);
        emit completed();
    }
    close();
}

} // namespace orvel
