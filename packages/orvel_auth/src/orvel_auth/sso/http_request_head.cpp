/*
 * Parses the request line of a browser's request to the sign-on listener once its head has fully
 * arrived, and builds the complete response the listener sends back.
 */
#include "orvel_auth/sso/http_request_head.h"

namespace orvel {

namespace {
// Only the statuses the listener sends have phrases; any other gets "Unknown".
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 408:
        return "Request Timeout";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Unknown";
    }
}
} // namespace

HttpRequestHead HttpRequestHead::read(const QByteArray& received) {
    HttpRequestHead head;
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0) {
        // Without the blank line the head is still arriving, unless more than maxSize (16384)
        // bytes are already buffered.
        head.state = received.size() > maxSize ? State::tooLarge : State::incomplete;
        return head;
    }
    if (end > maxSize) {
        head.state = State::tooLarge;
        return head;
    }
    // "GET /callback?state=... HTTP/1.1": three parts, an origin-form target, an HTTP/1.x version.
    const QList<QByteArray> parts = received.left(received.indexOf("\r\n")).split(' ');
    // Fields are split on single spaces, so a doubled space yields an extra empty part and four
    // parts, which is malformed.
    if (parts.size() != 3 || parts[0].isEmpty() || !parts[1].startsWith('/') ||
        !parts[2].startsWith("HTTP/1.")) {
        head.state = State::malformed;
        return head;
    }
    head.state = State::complete;
    head.method = parts[0];
    head.target = parts[1];
    return head;
}

QUrl HttpRequestHead::url(quint16 port) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port) + QString::fromLatin1(target));
}

QByteArray httpResponse(int status, const QByteArray& body, const std::optional<QByteArray>& contentType) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (contentType) {
        out += "Content-Type: " + *contentType + "\r\n";
    }
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    return out + body;
}

} // namespace orvel
