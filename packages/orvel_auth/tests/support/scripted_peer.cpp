/*
 * Scripted HTTP/1.1 peer for tests: it listens on a free loopback port and collects each
 * connection's bytes until a full head and Content-Length body are present. It then records the
 * request, asks the script for an answer, and writes that answer after the answer's delay before
 * closing. An answer flagged neverAnswer leaves the connection silent.
 */
#include "scripted_peer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace orvel::testing {

// Header names are matched ignoring case, the first match wins, and nullopt means the header is
// absent.
std::optional<QByteArray> RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

// The query is dropped, so scripts can match on the path's ending alone.
QString RecordedRequest::path() const { return QUrl(QString::fromLatin1(target)).path(); }

ScriptedPeer::ScriptedPeer(Script script) : script_(std::move(script)) {
    // Port 0 lets the system choose a free port, which url() reads back.
    server_.listen(QHostAddress(QHostAddress::LocalHost), 0);
    connect(&server_, &QTcpServer::newConnection, this, &ScriptedPeer::onConnection);
}

QUrl ScriptedPeer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void ScriptedPeer::onConnection() {
    // Every pending connection is taken on each signal. Sockets are parented to the peer, so they
    // are deleted along with it.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0) {
                return;
            }
            RecordedRequest request;
            // Splitting on '\n' and trimming also handles "\r\n" line ends.
            const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
            const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
            request.method = requestLine.value(0);
            request.target = requestLine.value(1);
            qsizetype contentLength = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0) {
                    request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
                }
            }
            if (const auto length = request.header("Content-Length")) {
                contentLength = length->toLongLong();
            }
            // Without Content-Length the body length is 0; otherwise the code waits for more data
            // until the whole body has arrived.
            if (buffer->size() < headerEnd + 4 + contentLength) {
                return;
            }
            request.body = buffer->mid(headerEnd + 4, contentLength);
            // Clearing the buffer also discards any bytes received after this request's body.
            buffer->clear();
            requests_.append(request);
            const ScriptedAnswer answer = script_(request);
            if (answer.neverAnswer) {
                return;
            }
            QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " " + answer.reason + "\r\n";
            if (!answer.contentType.isEmpty()) {
                out += "Content-Type: " + answer.contentType + "\r\n";
            }
            out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
            // By the time the timer fires the socket may already be deleted, and the QPointer then
            // reads null so nothing is written.
            const QPointer<QTcpSocket> target(socket);
            QTimer::singleShot(answer.answerAfterMs, this, [target, out] {
                if (target) {
                    target->write(out);
                    target->disconnectFromHost();
                }
            });
        });
    }
}

} // namespace orvel::testing
