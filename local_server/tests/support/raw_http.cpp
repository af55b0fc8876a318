/*
 * Talks raw HTTP to the server under test, below any HTTP client library. rawExchange writes the
 * given bytes on a fresh TCP connection from a chosen local address and gathers every byte sent
 * back. statusCodes then walks such a stream of back-to-back answers: it reads each head's status
 * and skips the body by its Content-Length.
 */
#include "support/raw_http.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace local_server_test {

QByteArray rawExchange(quint16 port, const QByteArray& bytes, int quietMs, const QHostAddress& from) {
    QTcpSocket socket;
    if (!socket.bind(from, 0))
        return {};
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000))
        return {};
    socket.write(bytes);
    QByteArray answers;
    // The loop ends when the server closes the connection or when `quietMs` pass with nothing new.
    // The last readAll keeps any bytes that were buffered at that moment.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(quietMs)) {
        answers += socket.readAll();
    }
    return answers + socket.readAll();
}

QList<int> statusCodes(const QByteArray& answers) {
    QList<int> codes;
    qsizetype position = 0;
    while (answers.mid(position, 9) == "HTTP/1.1 ") {
        codes.append(answers.mid(position + 9, 3).toInt());
        const qsizetype headEnd = answers.indexOf("\r\n\r\n", position);
        if (headEnd < 0)
            break;
        static const QRegularExpression length(u"\r\ncontent-length: *(\\d+)"_s,
                                               QRegularExpression::CaseInsensitiveOption);
        const auto match = length.match(QString::fromLatin1(answers.mid(position, headEnd - position)));
        // The next answer starts after the head, its blank line and its body. For example,
        // "\r\n\r\n" found at 40 with Content-Length 5 puts the next answer at 49; with no
        // Content-Length the body counts as empty.
        position = headEnd + 4 + (match.hasMatch() ? match.captured(1).toLongLong() : 0);
    }
    return codes;
}

} // namespace local_server_test
