#include "local_server/http/body_limit_guard.h"

#include "local_server/http/api_error.h"
#include "local_server/http/http_router.h"

#include <QSslSocket>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {

constexpr const char* kReceived = "talvoBytesSinceAnswer";
// Room for the request line, the headers and the multipart framing around a body at the limit.
constexpr qint64 kAllowance = HttpRouter::kMaxBodyBytes + 1024 * 1024;

void refuse(QTcpSocket* socket) {
    const QByteArray body =
        ApiError(413, u"PAYLOAD_TOO_LARGE"_s, u"The request body exceeds 64 MiB."_s).toJson();
    socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Type: application/json\r\nConnection: close\r\n"
                  "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}

} // namespace

namespace body_limit_guard {

// Connected before the HTTP server's own reader, which then takes everything available: what is
// available here is what arrived since the last signal.
void watch(QTcpSocket* socket) {
    socket->setProperty(kReceived, qint64(0));
    QObject::connect(socket, &QIODevice::readyRead, socket, [socket] {
        if (socket->state() != QAbstractSocket::ConnectedState) return;
        const qint64 received = socket->property(kReceived).toLongLong() + socket->bytesAvailable();
        socket->setProperty(kReceived, received);
        if (received > kAllowance) refuse(socket);
    });
}

void answered(QTcpSocket* socket) { socket->setProperty(kReceived, qint64(0)); }

} // namespace body_limit_guard

void GuardedTcpServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    body_limit_guard::watch(socket);
    addPendingConnection(socket);
}

GuardedSslServer::GuardedSslServer(QObject* parent) : QSslServer(parent) {
    connect(this, &QSslServer::startedEncryptionHandshake, this,
            [](QSslSocket* socket) { body_limit_guard::watch(socket); });
}

} // namespace local_server
