#pragma once

#include <QString>

namespace local_server {

// Argon2id password hashes in libsodium's self-describing string form.
namespace password_hasher {

QString hash(const QString& password);
bool verify(const QString& storedHash, const QString& password);
// Spends the time of one verification, so an unknown e-mail answers as slowly as a wrong password.
void verifyNothing(const QString& password);

} // namespace password_hasher
} // namespace local_server
