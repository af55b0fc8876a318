/*
 * Wraps libsodium's password hashing: hash makes an Argon2id string with the interactive cost
 * limits, verify checks a password against such a string, and verifyNothing runs one verification
 * against a fixed hash.
 */
#include "local_server/auth/password_hasher.h"

#include <sodium.h>

#include <stdexcept>

namespace local_server::password_hasher {

QString hash(const QString& password) {
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        // A nonzero return means no hash was written, so it becomes an exception instead of a
        // garbage string.
        throw std::runtime_error("password hashing ran out of memory");
    }
    return QString::fromLatin1(out);
}

bool verify(const QString& storedHash, const QString& password) {
    const QByteArray stored = storedHash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

void verifyNothing(const QString& password) {
    // The dummy hash is built once, on the first call, so later calls pay only for the
    // verification.
    static const QString dummy = hash(QStringLiteral("not a password of anyone"));
    (void)verify(dummy, password);
}

} // namespace local_server::password_hasher
