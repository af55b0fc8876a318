#pragma once

#include <QSslServer>
#include <QTcpServer>

class QTcpSocket;

namespace local_server {

// The HTTP server buffers a whole request before any handler sees it. These listeners count what
// arrives on each connection since its last answer and cut it off with 413 once that is more than
// the body limit, so an endless upload cannot fill the memory.
namespace body_limit_guard {

void watch(QTcpSocket* socket);
// Called when a request on this socket has been answered.
void answered(QTcpSocket* socket);

} // namespace body_limit_guard

class GuardedTcpServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override;
};

class GuardedSslServer : public QSslServer {
public:
    explicit GuardedSslServer(QObject* parent = nullptr);
};

} // namespace local_server
