/*
 * Speaks HTTP/1.1 on one socket as a state machine. In Head it reads and parses the request head.
 * In Body it collects exactly Content-Length bytes into memory or a spooled upload. In Handling it
 * waits for the router's reply, in Discarding it drains a refused body, and in Closing it waits
 * for the disconnect. process runs the current state's reader until none makes progress, and
 * answer puts a kept-alive connection back into Head so pipelined bytes are handled. One timer is
 * re-armed for each phase from the shared limits, and in-memory bodies reserve bytes from a shared
 * budget that is given back on answer, refusal or destruction.
 */
#include "local_server/http/http_connection.h"

#include <QTcpSocket>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {

// A head longer than this is answered with 431.
constexpr qsizetype kMaxHeadBytes = 32 * 1024;
// This counts the request line together with the header lines. The request line plus 99 headers is
// 100 lines and passes, while one more header gives 431.
constexpr int kMaxHeaderLines = 100;
// Each read takes at most 64 KiB, which matches the socket read buffer size set in the
// constructor.
constexpr qint64 kReadChunk = 64 * 1024;
// A refused upload is read and dropped up to this much, so the client sees the answer rather than
// a reset connection; beyond it the connection is cut.
constexpr qint64 kMaxDiscardBytes = 2 * HttpRouter::kMaxUploadBytes;

// The status line needs a reason phrase, so a status not listed here falls back to a generic word
// instead of failing.
QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 303:
        return "See Other";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 413:
        return "Content Too Large";
    case 415:
        return "Unsupported Media Type";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Status";
    }
}

// Sent with every answer unless the answer names the header itself: nothing is cached (tokens travel in
// bodies and redirects), no referrer leaves the sign-on page for another site, and no other site may
// frame it.
const HttpHeaders& safetyHeaders() {
    static const HttpHeaders headers{
        {"Cache-Control", "no-store"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Frame-Options", "DENY"},
        {"X-Content-Type-Options", "nosniff"},
        {"Content-Security-Policy",
         "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; frame-ancestors 'none'"},
    };
    return headers;
}

// Puts the answer's own headers first, then each safety header the answer did not set. The name
// test is an exact, case-sensitive byte match, so an answer must use the same spelling to replace
// a default. Content-Length always comes from the body's size.
QByteArray response(int status, const HttpHeaders& headers, const QByteArray& body, bool close) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    for (const auto& [name, value] : headers)
        out += name + ": " + value + "\r\n";
    for (const auto& [name, value] : safetyHeaders()) {
        const bool givenByTheAnswer = std::any_of(headers.cbegin(), headers.cend(),
                                                  [&name = name](const auto& header) { return header.first == name; });
        if (!givenByTheAnswer)
            out += name + ": " + value + "\r\n";
    }
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (close)
        out += "Connection: close\r\n";
    return out + "\r\n" + body;
}

// Only GET and POST are told apart; every other verb becomes Other, and the router decides what to
// do with it.
Method methodOf(const QByteArray& text) {
    if (text == "GET")
        return Method::Get;
    if (text == "POST")
        return Method::Post;
    return Method::Other;
}

// Space, control bytes and every byte of 127 and up fail, whether char is signed (high bytes are
// negative) or unsigned. Empty names fail too.
bool isToken(const QByteArray& text) {
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c <= 32 || c >= 127 || QByteArrayView("()<>@,;:\\\"/[]?={}").contains(c))
            return false;
    }
    return true;
}

ApiError malformed(const QString& what) {
    return ApiError(400, u"MALFORMED_REQUEST"_s, what);
}

// The request line and header lines of a head (which ends before its empty line), each of which
// must end in CRLF.
QList<QByteArray> headLines(const QByteArray& head) {
    // A 101st line turns the request into a 431 before any line is examined.
    QList<QByteArray> lines = head.split('\n');
    if (lines.size() > kMaxHeaderLines) {
        throw ApiError(431, u"HEADERS_TOO_LARGE"_s, u"The request has too many headers."_s);
    }
    // Every line except the last must carry a CR, which is stripped here. The last line was cut
    // before the CRLF that ends the head.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].endsWith('\r'))
            throw malformed(u"A header line does not end in CRLF."_s);
        lines[i].chop(1);
    }
    // The caller already removed the last line's line end, so any CR still in it is stray.
    if (lines.last().contains('\r'))
        throw malformed(u"A header line holds a stray CR."_s);
    return lines;
}

// Content-Length: one header of digits only. Two of them (even equal) or anything else is refused,
// since a proxy in front might read the framing differently.
qint64 contentLength(const HttpHeaders& headers) {
    std::optional<qint64> length;
    for (const auto& [name, value] : headers) {
        // Transfer-Encoding refuses the request with 501 wherever it appears, so chunked framing
        // is never taken alongside or instead of Content-Length.
        if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0) {
            throw ApiError(501, u"NOT_IMPLEMENTED"_s,
                           u"Transfer-Encoding is not supported; send Content-Length."_s);
        }
        if (name.compare("content-length", Qt::CaseInsensitive) != 0)
            continue;
        if (length)
            throw malformed(u"The request has more than one Content-Length."_s);
        const QByteArray text = value.trimmed();
        // At most 15 digits keeps the value below 10^15, well inside qint64, so toLongLong cannot
        // overflow. Values like "+5", "-1", "1e3" or an empty value fail the digit test.
        bool ok = text.size() <= 15 && !text.isEmpty();
        for (const char c : text)
            ok = ok && c >= '0' && c <= '9';
        if (!ok)
            throw malformed(u"The Content-Length is not a number of bytes."_s);
        length = text.toLongLong();
    }
    // A request without Content-Length is taken to have an empty body.
    return length.value_or(0);
}

} // namespace

// The socket becomes a child of the connection and dies with it, and a disconnect deletes the
// connection. Bytes that arrived before construction are processed now instead of waiting for the
// next readyRead.
HttpConnection::HttpConnection(QTcpSocket* socket, HttpShared& shared) : socket_(socket), shared_(shared) {
    socket_->setParent(this);
    // Bounds what the socket takes from the network while a request is being handled.
    socket_->setReadBufferSize(kReadChunk);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { onTimeout(); });
    connect(socket_, &QIODevice::readyRead, this, [this] { process(); });
    connect(socket_, &QAbstractSocket::disconnected, this, &QObject::deleteLater);
    arm(Timer::Head);
    if (socket_->bytesAvailable() > 0)
        process();
}

HttpConnection::~HttpConnection() {
    // A connection destroyed mid-request still gives back its budget reservation.
    releaseBody();
}

// Works on the socket it is given, not on socket_: it writes a 503 with Retry-After 5 and lets the
// socket delete itself once it disconnects.
void HttpConnection::refuseBusy(QTcpSocket* socket) {
    const ApiError busy(503, u"SERVER_BUSY"_s, u"The server has too many connections; try again shortly."_s);
    socket->write(
        response(503, {{"Content-Type", "application/json"}, {"Retry-After", "5"}}, busy.toJson(), true));
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
}

void HttpConnection::process() {
    // A handler that replies during dispatch calls answer, which calls process. This guard makes
    // that inner call return at once, and the outer loop, now seeing Head, goes on with the next
    // pipelined request.
    if (processing_)
        return;
    processing_ = true;
    bool progress = true;
    // Each reader returns true while it can keep going without new data. Handling and Closing
    // always stop the loop.
    while (progress && socket_->state() == QAbstractSocket::ConnectedState) {
        switch (state_) {
        case State::Head:
            progress = readHead();
            break;
        case State::Body:
            progress = readBody();
            break;
        case State::Discarding:
            progress = discard();
            break;
        case State::Handling:
        case State::Closing:
            progress = false;
            break;
        }
    }
    processing_ = false;
}

bool HttpConnection::readHead() {
    // Empty lines between requests are allowed.
    while (buffer_.startsWith("\r\n"))
        buffer_.remove(0, 2);
    qsizetype end = buffer_.indexOf("\r\n\r\n");
    if (end < 0) {
        // The socket is read only when no complete head is buffered, so a pipelined head already
        // in buffer_ is parsed without a read.
        const QByteArray more = socket_->read(kReadChunk);
        if (more.isEmpty())
            return false;
        buffer_ += more;
        // When a new request's first bytes arrive on an idle keep-alive connection, the idle
        // timeout gives way to the head timeout.
        if (timerKind_ == Timer::Idle)
            arm(Timer::Head);
        end = buffer_.indexOf("\r\n\r\n");
    }
    // A head ended by bare line feeds is refused rather than waited for.
    if (const qsizetype bare = buffer_.indexOf("\n\n"); bare >= 0 && (end < 0 || bare < end)) {
        refuseEarly(malformed(u"A header line does not end in CRLF."_s), 0);
        return false;
    }
    if (end < 0) {
        // With no complete head yet, more than 32 KiB buffered ends the wait. Otherwise returning
        // true asks for another read.
        if (buffer_.size() > kMaxHeadBytes) {
            refuseEarly(ApiError(431, u"HEADERS_TOO_LARGE"_s, u"The request headers are too large."_s), 0);
            return false;
        }
        return true;
    }
    // A complete head can still exceed the limit when it arrives in one large read.
    if (end > kMaxHeadBytes) {
        refuseEarly(ApiError(431, u"HEADERS_TOO_LARGE"_s, u"The request headers are too large."_s), 0);
        return false;
    }
    const QByteArray head = buffer_.left(end);
    // The +4 drops the blank line. Any bytes after it stay in buffer_ as the start of the body or
    // of the next request.
    buffer_.remove(0, end + 4);
    startRequest(head);
    // After a refusal the state is Discarding or Closing. Only Body and Discarding have more bytes
    // to read.
    return state_ == State::Body || state_ == State::Discarding;
}

void HttpConnection::startRequest(const QByteArray& head) {
    // Clears what the previous request on this keep-alive connection left behind.
    request_ = Request{};
    route_ = nullptr;
    qint64 length = 0;
    try {
        const QList<QByteArray> lines = headLines(head);
        // The target must be a path starting with "/", so absolute-form and asterisk-form targets
        // are refused. Doubled spaces also break the three-part split.
        const QList<QByteArray> requestLine = lines.first().split(' ');
        if (requestLine.size() != 3 || !requestLine[1].startsWith('/'))
            throw malformed(u"The request line is malformed."_s);
        const QByteArray version = requestLine[2];
        if (version != "HTTP/1.1" && version != "HTTP/1.0") {
            throw ApiError(505, u"HTTP_VERSION_NOT_SUPPORTED"_s, u"Only HTTP/1.1 is spoken here."_s);
        }
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon <= 0 || !isToken(lines[i].left(colon)))
                throw malformed(u"A header line is malformed."_s);
            // Header names keep their case and repeated headers are all kept in order. Values are
            // trimmed.
            request_.headers.append({lines[i].left(colon), lines[i].mid(colon + 1).trimmed()});
        }
        const QByteArray connection = request_.header("connection").toLower();
        // HTTP/1.0 closes unless the client asks for keep-alive; HTTP/1.1 stays open unless it
        // asks to close. Both tests look for a substring.
        closeAfter_ =
            version == "HTTP/1.0" ? !connection.contains("keep-alive") : connection.contains("close");
        // Once length is set, a refusal further down knows how many body bytes to drain. A refusal
        // before this point passes 0 and closes at once.
        length = contentLength(request_.headers);
        request_.method = methodOf(requestLine[0]);
        request_.url = QUrl::fromEncoded(requestLine[1], QUrl::StrictMode);
        if (!request_.url.isValid())
            throw malformed(u"The request target is not a valid path."_s);
        request_.path = request_.url.path();
        request_.remoteAddress = socket_->peerAddress();
        route_ = &shared_.router.find(request_.method, request_.path);
        // This runs before any body byte is read. For example, a route limit of 2 MiB reports
        // "exceeds 2 MiB", and one of 512 KiB reports "exceeds 512 KiB".
        if (const qint64 most = HttpRouter::maxBody(route_->body); length > most) {
            throw ApiError(413, u"PAYLOAD_TOO_LARGE"_s,
                           most >= 1024 * 1024
                               ? u"The request body exceeds %1 MiB."_s.arg(most / (1024 * 1024))
                               : u"The request body exceeds %1 KiB."_s.arg(most / 1024));
        }
        HttpRouter::requireContentType(route_->body, request_.header("content-type"));
        // Multipart bodies are spooled to a file and reserve no memory budget. Every other body
        // reserves its full length up front, and a full budget gives 503 with the body drained.
        if (route_->body == BodyKind::Multipart) {
            request_.upload = std::make_shared<SpooledBody>(shared_.spoolDir);
        } else if (!shared_.budget.reserve(length)) {
            refuseEarly(ApiError(503, u"SERVER_BUSY"_s, u"The server is busy; try again shortly."_s), length,
                        {{"Retry-After", "5"}});
            return;
        } else {
            // Recording the reservation lets releaseBody give back exactly this amount.
            reserved_ = length;
            request_.body.reserve(length);
        }
    } catch (const ApiError& error) {
        refuseEarly(error, length);
        return;
    } catch (const std::exception& failure) {
        qWarning("cannot take a request: %s", failure.what());
        refuseEarly(ApiError(500, u"INTERNAL_ERROR"_s, u"The server could not take the request."_s), length);
        return;
    }
    // 100 Continue is sent only after the head has passed every check and a body is expected, so a
    // refused client is not invited to upload.
    if (request_.header("expect").compare("100-continue", Qt::CaseInsensitive) == 0 && length > 0) {
        socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
    }
    remaining_ = length;
    state_ = State::Body;
    // readBody re-arms the timer after each piece, so the timeout limits silence between pieces,
    // not the whole upload.
    arm(Timer::Body);
}

bool HttpConnection::readBody() {
    if (remaining_ > 0) {
        QByteArray piece;
        if (!buffer_.isEmpty()) {
            // Bytes that came in with the head are used first. Taking at most remaining_ leaves a
            // pipelined next request in buffer_.
            piece = buffer_.left(remaining_);
            buffer_.remove(0, piece.size());
        } else {
            piece = socket_->read(std::min(remaining_, kReadChunk));
            if (piece.isEmpty())
                return false;
            arm(Timer::Body);
        }
        remaining_ -= piece.size();
        if (request_.upload) {
            // A failed spool write refuses with 507 and drains what is left of the body.
            if (!request_.upload->append(piece)) {
                refuseEarly(
                    ApiError(507, u"INSUFFICIENT_STORAGE"_s, u"The server cannot store the upload."_s),
                    remaining_);
                return false;
            }
        } else {
            request_.body += piece;
        }
    }
    if (remaining_ > 0)
        return true;
    finishBody();
    // After dispatch the state is Head only if the reply came at once and the connection stays
    // open; the loop then moves on to the next request.
    return state_ == State::Head;
}

void HttpConnection::finishBody() {
    state_ = State::Handling;
    // The timer is stopped while the handler runs, so a slow handler is never cut off by a
    // timeout.
    arm(Timer::None);
    if (request_.upload)
        request_.upload->finish();
    // The handler receives the request by move, and request_ is cleared for the next one.
    Request request = std::move(request_);
    request_ = Request{};
    // Each request gets a new sequence number, so answer can ignore a reply meant for an earlier
    // request.
    const Reply reply(this, ++sequence_);
    HttpRouter::dispatch(*route_, request, reply);
}

bool HttpConnection::discard() {
    // Buffered bytes are dropped first, then at most one chunk is read from the socket per call.
    // Once the capped body is gone the connection closes, and any pipelined bytes behind it are
    // dropped as well.
    const qint64 dropped = std::min<qint64>(buffer_.size(), remaining_);
    buffer_.remove(0, dropped);
    remaining_ -= dropped;
    const QByteArray piece = remaining_ > 0 ? socket_->read(std::min(remaining_, kReadChunk)) : QByteArray();
    remaining_ -= piece.size();
    if (remaining_ <= 0) {
        buffer_.clear();
        state_ = State::Closing;
        socket_->disconnectFromHost();
        return false;
    }
    if (!piece.isEmpty())
        arm(Timer::Body);
    // An empty read returns false so the next readyRead resumes the drain.
    return !piece.isEmpty();
}

void HttpConnection::refuseEarly(const ApiError& error, qint64 unreadBody, const HttpHeaders& extra) {
    // The refused request will never be handled, so its budget reservation is returned here.
    releaseBody();
    request_ = Request{};
    HttpHeaders headers{{"Content-Type", "application/json"}};
    headers += extra;
    socket_->write(response(error.status(), headers, error.toJson(), true));
    if (unreadBody > 0) {
        state_ = State::Discarding;
        // A body bigger than the cap is drained only up to the cap, and then the connection is cut
        // mid-body.
        remaining_ = std::min(unreadBody, kMaxDiscardBytes);
        arm(Timer::Body);
    } else {
        buffer_.clear();
        state_ = State::Closing;
        arm(Timer::Body); // a client that reads nothing is cut off
        socket_->disconnectFromHost();
    }
}

void HttpConnection::answer(quint64 sequence, int status, const HttpHeaders& headers,
                            const QByteArray& body) {
    // A reply is dropped when no request is being handled or its sequence is older, so a late or
    // repeated reply never lands on a later request.
    if (state_ != State::Handling || sequence != sequence_)
        return;
    releaseBody();
    write(status, headers, body, closeAfter_);
    if (closeAfter_) {
        state_ = State::Closing;
        arm(Timer::Body);
        socket_->disconnectFromHost();
        return;
    }
    state_ = State::Head;
    // With nothing pending the connection waits under the idle timeout. Pipelined bytes already
    // buffered or available get the head timeout, and process picks them up.
    arm(buffer_.isEmpty() && socket_->bytesAvailable() == 0 ? Timer::Idle : Timer::Head);
    process();
}

void HttpConnection::write(int status, const HttpHeaders& headers, const QByteArray& body, bool close) {
    socket_->write(response(status, headers, body, close));
}

void HttpConnection::arm(Timer kind) {
    timerKind_ = kind;
    const auto& limits = shared_.limits;
    switch (kind) {
    case Timer::None:
        timer_.stop();
        return;
    case Timer::Head:
        timer_.start(limits.headerTimeout);
        return;
    case Timer::Body:
        timer_.start(limits.bodyTimeout);
        return;
    case Timer::Idle:
        timer_.start(limits.idleTimeout);
        return;
    }
}

void HttpConnection::onTimeout() {
    // A stall partway through a head or body gets a 408 before closing. Otherwise (idle between
    // requests, draining a refused body, or waiting for the peer to close) the socket is aborted
    // and the connection deleted without a reply.
    const bool midRequest = (state_ == State::Head && !buffer_.isEmpty()) || state_ == State::Body;
    if (midRequest) {
        refuseEarly(ApiError(408, u"REQUEST_TIMEOUT"_s, u"The request did not arrive in time."_s), 0);
        return;
    }
    state_ = State::Closing;
    socket_->abort();
    deleteLater();
}

void HttpConnection::releaseBody() {
    // The reservation is zeroed after release, so the destructor, a refusal and an answer never
    // give back the same bytes twice.
    shared_.budget.release(reserved_);
    reserved_ = 0;
}

} // namespace local_server
