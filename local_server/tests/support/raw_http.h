#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>

namespace local_server_test {

// Sends `bytes` on a fresh connection (from `from`, any loopback address) and collects what comes
// back until the server closes the connection or nothing arrives for `quietMs`.
QByteArray rawExchange(quint16 port, const QByteArray& bytes, int quietMs = 3000,
                       const QHostAddress& from = QHostAddress::LocalHost);

// The status codes of the answers in a stream of HTTP/1.1 answers, in order (read by their
// Content-Length, so a stream that is not made of whole answers ends the list).
QList<int> statusCodes(const QByteArray& answers);

} // namespace local_server_test
