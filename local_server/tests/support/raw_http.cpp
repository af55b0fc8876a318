#include "support/raw_http.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace local_server_test {

QByteArray rawExchange(quint16 port, const QByteArray& bytes, int quietMs, const QHostAddress& from) {
    QTcpSocket socket;
    if (!socket.bind(from, 0)) return {};
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000)) return {};
    socket.write(bytes);
    QByteArray answers;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(quietMs)) {
        answers += socket.readAll();
    }
    return answers + socket.readAll();
}

QList<int> statusCodes(const QByteArray& answers) {
    static const QRegularExpression statusLine(u"(?:^|\r\n)HTTP/1\\.1 (\\d{3}) "_s);
    QList<int> codes;
    auto matches = statusLine.globalMatch(QString::fromLatin1(answers));
    while (matches.hasNext()) codes.append(matches.next().captured(1).toInt());
    return codes;
}

} // namespace local_server_test
