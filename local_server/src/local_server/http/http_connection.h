#pragma once

#include "local_server/http/http_router.h"
#include "local_server/http/memory_budget.h"

#include <QDir>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

class QTcpSocket;

namespace local_server {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpLimits {
    std::chrono::milliseconds headerTimeout{std::chrono::seconds(10)}; // a request's line and headers
    std::chrono::milliseconds bodyTimeout{std::chrono::seconds(30)};   // between pieces of a body
    std::chrono::milliseconds idleTimeout{std::chrono::seconds(60)};   // a kept-alive connection
    int maxConnections = 512;
};

// What all connections share; owned by the listener's owner, used on the HTTP thread.
struct HttpShared {
    const HttpRouter& router;
    MemoryBudget& budget;
    QDir spoolDir;
    HttpLimits limits;
};

// One client connection speaking HTTP/1.1. Requests are read one at a time: the next one is not
// read before the previous one is answered, so answers go out in request order and a client that
// pipelines cannot make the server buffer more than one request. Bodies of routes that take
// uploads go to a file as they arrive; others are held in memory within the shared budget.
class HttpConnection : public QObject {
public:
    HttpConnection(QTcpSocket* socket, HttpShared& shared);
    ~HttpConnection() override;

    // The answer to request number `sequence`; ignored when that request is no longer current.
    void answer(quint64 sequence, int status, const HttpHeaders& headers, const QByteArray& body);

    // A refusal written on a socket before any request is read, for a server at its limits.
    static void refuseBusy(QTcpSocket* socket);

private:
    enum class State { Head, Body, Handling, Discarding, Closing };
    enum class Timer { None, Head, Body, Idle };

    void process();
    bool readHead();
    void startRequest(const QByteArray& head);
    bool readBody();
    void finishBody();
    bool discard();
    // Answers before the request is read whole, then closes.
    void refuseEarly(const ApiError& error, qint64 unreadBody, const HttpHeaders& extra = {});
    void write(int status, const HttpHeaders& headers, const QByteArray& body, bool close);
    void arm(Timer kind);
    void onTimeout();
    void releaseBody();

    QTcpSocket* socket_;
    HttpShared& shared_;
    QTimer timer_;
    Timer timerKind_ = Timer::None;
    State state_ = State::Head;
    bool processing_ = false;
    QByteArray buffer_; // read but not yet used
    quint64 sequence_ = 0;

    // The request being read.
    Request request_;
    const HttpRouter::Route* route_ = nullptr;
    qint64 remaining_ = 0;
    qint64 reserved_ = 0;
    bool closeAfter_ = false;
};

} // namespace local_server
