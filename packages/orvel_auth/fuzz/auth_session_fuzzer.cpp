// libFuzzer target: the session text read back from the credential store. Any text either decodes or
// throws AuthSessionFormatError; a decoded session's stored form is stable from then on.
#include "orvel_auth/models/auth_session.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const orvel::AuthSession session = orvel::AuthSession::decode(text);
        const QString stored = session.encode();
        const orvel::AuthSession again = orvel::AuthSession::decode(stored);
        if (again.encode() != stored || again.id != session.id || again.token != session.token) std::abort();
    } catch (const orvel::AuthSessionFormatError&) {
    }
    return 0;
}
