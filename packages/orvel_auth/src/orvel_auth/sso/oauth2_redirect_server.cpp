#include "orvel_auth/sso/oauth2_redirect_server.h"

#include "orvel_auth/sso/callback_request.h"
#include "orvel_auth/sso/http_request_head.h"
#include "orvel_auth/utils/iso_date_time.h"
#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"

#include <QCoroSignal>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace orvel {

namespace {
// Answers and lets the connection close. The answered connection outlives the listener, which may be
// closed right after this answer, so that the browser still gets the whole page.
void answer(QTcpSocket* socket, int status, const QByteArray& body,
            const std::optional<QByteArray>& contentType) {
    socket->write(httpResponse(status, body, contentType));
    socket->setParent(nullptr);
    socket->disconnectFromHost();
}
} // namespace

// Reads one request per connection and hands it, whatever its path or method, to the redirect server.
// A plain TCP listener: the one callback needs no HTTP server library loaded at start-up.
class CallbackListener : public QTcpServer {
public:
    static constexpr int requestTimeoutMs = 10000;

    explicit CallbackListener(OAuth2RedirectServer* owner) : owner_(owner) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                serve(socket);
            }
        });
    }

private:
    void serve(QTcpSocket* socket) {
        auto received = std::make_shared<QByteArray>();
        // A connection that never sends a whole request does not stay open.
        auto timeout = new QTimer(socket);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, socket,
                [socket] { answer(socket, 408, "Request Timeout", std::nullopt); });
        timeout->start(requestTimeoutMs);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received, timeout] {
            if (!timeout->isActive()) {
                // Answered already; what else arrives is read and dropped, so closing does not reset the
                // connection before the browser has the answer.
                socket->readAll();
                return;
            }
            *received += socket->readAll();
            const HttpRequestHead head = HttpRequestHead::read(*received);
            switch (head.state) {
            case HttpRequestHead::State::incomplete:
                return;
            case HttpRequestHead::State::tooLarge:
                timeout->stop();
                answer(socket, 431, "Request Header Fields Too Large", std::nullopt);
                return;
            case HttpRequestHead::State::malformed:
                timeout->stop();
                answer(socket, 400, "Bad Request", std::nullopt);
                return;
            case HttpRequestHead::State::complete:
                timeout->stop();
                break;
            }
            // A closed listener lingers until its deferred deletion; it serves nothing more.
            if (owner_ && owner_->server_.get() == this) {
                owner_->handleRequest(head.url(serverPort()), socket);
            } else {
                socket->abort();
            }
        });
    }

    QPointer<OAuth2RedirectServer> owner_;
};

namespace {
const QByteArray htmlType = "text/html; charset=utf-8";

QString randomState() {
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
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
    if (!listener->listen(QHostAddress(QHostAddress::LocalHost), 0)) {
        throw Exception(QStringLiteral("Could not listen on the loopback interface: ") +
                        listener->errorString());
    }
    state_ = randomState();
    const quint16 port = listener->serverPort();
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
        listener->close();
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

void OAuth2RedirectServer::handleRequest(const QUrl& url, QTcpSocket* socket) {
    const CallbackRequest callback = CallbackRequest::read(url, state_);
    switch (callback.kind) {
    case CallbackRequest::Kind::notFound:
        answer(socket, 404, "Not Found", std::nullopt);
        return;
    case CallbackRequest::Kind::wrongState:
        logLine(QStringLiteral("Refused a sign-on callback without the expected state"));
        answer(socket, 400, "Invalid state", std::nullopt);
        return;
    case CallbackRequest::Kind::failure:
        answer(socket, 200, callbackFailurePage(callback.error), htmlType);
        completeWithError(std::make_exception_ptr(Exception(QStringLiteral("OAuth2 error: ") + callback.error)));
        return;
    case CallbackRequest::Kind::incomplete:
        answer(socket, 400, "Missing code or state", std::nullopt);
        return;
    case CallbackRequest::Kind::session:
        break;
    }
    answer(socket, 200, successPage, htmlType);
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
