/*
 * Issues and checks anti-forgery tokens for the sign-on form. A token is the issue time in whole
 * seconds, a dot, and an unpadded base64url libsodium crypto_auth MAC over that time, the client
 * address and the callback text, keyed by random bytes drawn in the constructor. tokenFor makes
 * one when the page is served. check later recomputes the MAC from the POST request and callback,
 * so a token verifies only for the same address and callback within the lifetime, and only if any
 * browser Origin matches the Host header.
 */
#include "local_server/routes/form_guard.h"

#include "local_server/store/database.h"

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {

// Token lifetime in seconds. check refuses tokens older than this and tokens dated in the future.
constexpr qint64 kLifetimeSeconds = 3600;

ApiError refused(const QString& why) {
    return ApiError(403, u"FORBIDDEN"_s, why);
}

// "http://host:port" against the Host the request was sent to; a client without Origin (not a
// browser) is not asked for one.
bool sameOrigin(const Request& request) {
    const QByteArray origin = request.header("origin").trimmed();
    if (origin.isEmpty())
        return true;
    const qsizetype schemeEnd = origin.indexOf("://");
    if (schemeEnd < 0)
        return false;
    const QByteArray scheme = origin.left(schemeEnd).toLower();
    if (scheme != "http" && scheme != "https")
        return false;
    const QByteArray host = request.header("host").trimmed();
    return !host.isEmpty() && origin.mid(schemeEnd + 3).compare(host, Qt::CaseInsensitive) == 0;
}

} // namespace

FormGuard::FormGuard() : key_(crypto_auth_KEYBYTES, Qt::Uninitialized) {
    randombytes_buf(key_.data(), static_cast<size_t>(key_.size()));
}

QByteArray FormGuard::mac(qint64 issuedAtSeconds, const Request& request, const QString& callback) const {
    // The signed message is "<seconds>\n<address>\n<callback>", so a different client address or
    // callback gives a different MAC.
    const QByteArray message = QByteArray::number(issuedAtSeconds) + '\n' +
                               request.remoteAddress.toString().toUtf8() + '\n' + callback.toUtf8();
    QByteArray out(crypto_auth_BYTES, Qt::Uninitialized);
    crypto_auth(reinterpret_cast<unsigned char*>(out.data()),
                reinterpret_cast<const unsigned char*>(message.constData()),
                static_cast<unsigned long long>(message.size()),
                reinterpret_cast<const unsigned char*>(key_.constData()));
    return out;
}

QString FormGuard::tokenFor(const Request& request, const QString& callback) const {
    // The token carries whole seconds, and check parses the same value back to rebuild the
    // identical message.
    const qint64 now = Database::nowMs() / 1000;
    return QString::number(now) + u'.' +
           QString::fromLatin1(mac(now, request, callback)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

void FormGuard::check(const Request& request, const QString& callback, const QString& token) const {
    if (!sameOrigin(request))
        throw refused(u"The form was sent from another site."_s);
    const qsizetype dot = token.indexOf(u'.');
    bool ok = false;
    // With no dot, indexOf gives -1 and left(-1) returns the whole token; the dot <= 0 test below
    // still refuses it, as it does an empty time part.
    const qint64 issuedAt = token.left(dot).toLongLong(&ok);
    const qint64 age = Database::nowMs() / 1000 - issuedAt;
    // Example: issued at 1000 and checked at 4601 gives an age of 3601, which is refused; checked
    // at 4600 it passes.
    if (dot <= 0 || !ok || age < 0 || age > kLifetimeSeconds) {
        throw refused(u"The sign-in page has expired; please load it again."_s);
    }
    const QByteArray expected = mac(issuedAt, request, callback);
    const QByteArray given =
        QByteArray::fromBase64(token.mid(dot + 1).toLatin1(), QByteArray::Base64UrlEncoding);
    // The length is compared first because sodium_memcmp compares a fixed count, and it runs in
    // constant time. A bad MAC gets the same message as an expired token.
    if (given.size() != expected.size() ||
        sodium_memcmp(given.constData(), expected.constData(), static_cast<size_t>(expected.size())) != 0) {
        throw refused(u"The sign-in page has expired; please load it again."_s);
    }
}

} // namespace local_server
