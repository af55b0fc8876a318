#pragma once

#include "orvel_auth/models/auth_session.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>

class QTcpSocket;

namespace orvel {

class CallbackListener;

// Receives the single sign-on callback on the loopback interface. The callback URL carries a random
// "state"; a callback with another state is refused, so no other local program or web page can make
// the application sign in to a session of its choosing.
class OAuth2RedirectServer : public QObject, public std::enable_shared_from_this<OAuth2RedirectServer> {
    Q_OBJECT
public:
    static std::shared_ptr<OAuth2RedirectServer> create();
    ~OAuth2RedirectServer() override;

    // The callback URL, "http://127.0.0.1:<port>/callback/<state>?state=<state>", once the listener runs.
    QCoro::Task<QUrl> start();
    QCoro::Task<> stop();
    bool isRunning() const { return server_ != nullptr; }

    // The session of the first accepted callback, or the error of an error callback.
    QCoro::Task<AuthSession> session();

signals:
    void completed();

private:
    OAuth2RedirectServer();
    friend class CallbackListener;
    void handleRequest(const QUrl& url, QTcpSocket* socket);
    void finishSignIn(QString sessionId, QString token, QString expiresAt);
    void completeWithSession(AuthSession session);
    void completeWithError(std::exception_ptr error);
    void close();

    std::unique_ptr<CallbackListener> server_;
    QString state_;
    bool isCompleted_ = false;
    std::optional<AuthSession> session_;
    std::exception_ptr error_;
};

} // namespace orvel
