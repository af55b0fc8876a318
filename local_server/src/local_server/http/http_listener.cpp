/*
 * Accepts plain and TLS connections and passes each socket to a ConnectionGate, which wraps it in
 * an HttpConnection owned by the listener, or refuses it as busy once the open count reaches the
 * limit. The count falls when a connection object is destroyed.
 */
#include "local_server/http/http_listener.h"

#include <QSslSocket>
#include <QTcpSocket>

namespace local_server {

void ConnectionGate::adopt(QTcpSocket* socket, QObject* listener) {
    if (open_ >= shared_.limits.maxConnections) {
        HttpConnection::refuseBusy(socket);
        return;
    }
    ++open_;
    auto* connection = new HttpConnection(socket, shared_);
    connection->setParent(listener);
    // The listener as context: no count after it is gone.
    QObject::connect(connection, &QObject::destroyed, listener, [this] { --open_; });
}

void HttpListener::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    // A descriptor that cannot be adopted is dropped, with nothing counted.
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    gate_.adopt(socket, this);
}

HttpsListener::HttpsListener(HttpShared& shared, QObject* parent) : QSslServer(parent), gate_(shared) {
    connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection())
            gate_.adopt(socket, this);
    });
}

} // namespace local_server
