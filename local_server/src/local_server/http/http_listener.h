#pragma once

#include "local_server/http/http_connection.h"

#include <QSslServer>
#include <QTcpServer>

namespace local_server {

// Hands accepted sockets to HttpConnections, up to the connection limit; beyond it a client gets
// 503 with Retry-After at once instead of holding a descriptor.
class ConnectionGate {
public:
    explicit ConnectionGate(HttpShared& shared) : shared_(shared) {}

    // `listener` owns the connection.
    void adopt(QTcpSocket* socket, QObject* listener);
    int open() const { return open_; }

private:
    HttpShared& shared_;
    int open_ = 0;
};

class HttpListener : public QTcpServer {
public:
    HttpListener(HttpShared& shared, QObject* parent = nullptr) : QTcpServer(parent), gate_(shared) {}

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    ConnectionGate gate_;
};

// TLS: sockets are handed over once their handshake is done (the handshake has its own timeout).
class HttpsListener : public QSslServer {
public:
    HttpsListener(HttpShared& shared, QObject* parent = nullptr);

private:
    ConnectionGate gate_;
};

} // namespace local_server
