#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>

namespace orvel {

// The head of one HTTP/1.x request as far as it has arrived: enough of a browser's request to answer the
// sign-on redirect, which is all the loopback listener serves. The body, if any, is never read.
struct HttpRequestHead {
    enum class State { incomplete, complete, malformed, tooLarge };
    static constexpr qsizetype maxSize = 16 * 1024;

    State state = State::incomplete;
    QByteArray method;
    // The request target in origin form ("/callback?state=..."), as sent.
    QByteArray target;

    static HttpRequestHead read(const QByteArray& received);
    // The target as a URL on the listener's address.
    QUrl url(quint16 port) const;
};

// A whole answer that closes the connection; no Content-Type header without `contentType`.
QByteArray httpResponse(int status, const QByteArray& body, const std::optional<QByteArray>& contentType);

} // namespace orvel
