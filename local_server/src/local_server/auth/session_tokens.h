#pragma once

#include <QString>

namespace local_server::session_tokens {

// A fresh bearer token: 256 random bits, base64url without padding.
QString newToken();
// What the database keeps instead of the token: its BLAKE2b-256 digest in hex.
QString digest(const QString& token);

} // namespace local_server::session_tokens
