/*
 * Makes random bearer tokens with libsodium's generator and turns each one into the unkeyed
 * generichash digest that is stored in its place.
 */
#include "local_server/auth/session_tokens.h"

#include <QByteArray>

#include <sodium.h>

namespace local_server::session_tokens {

QString newToken() {
    QByteArray bytes(32, Qt::Uninitialized);
    randombytes_buf(bytes.data(), static_cast<size_t>(bytes.size()));
    // The 32 random bytes encode to 43 base64url characters once padding is dropped, and all of
    // them are Latin-1.
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString digest(const QString& token) {
    const QByteArray utf8 = token.toUtf8();
    QByteArray out(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), static_cast<size_t>(out.size()),
                       reinterpret_cast<const unsigned char*>(utf8.constData()),
                       static_cast<unsigned long long>(utf8.size()), nullptr, 0);
    // The 32-byte digest gives 64 lowercase hex characters.
    return QString::fromLatin1(out.toHex());
}

} // namespace local_server::session_tokens
