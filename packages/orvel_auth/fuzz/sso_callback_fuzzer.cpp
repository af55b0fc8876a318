// libFuzzer target: the request line of whatever connects to the sign-on callback listener (any local
// program or web page can). The input is the request target (path and query). Nothing is accepted, not
// even a failure report, unless the target carries the listener's state; the failure page shows the
// provider's text only escaped.
#include "orvel_auth/sso/callback_request.h"

#include <cstdlib>

namespace {
const QString kState = QStringLiteral("Zq3-Wv9_state-of-this-listener");
const QByteArray kPagePrefix = "<h2>Login failed</h2><p>";
const QByteArray kPageSuffix = "</p>";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray target(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QUrl url(QStringLiteral("http://127.0.0.1:4711") + QString::fromUtf8(target));
    const auto request = orvel::CallbackRequest::read(url, kState);
    const bool accepted = request.kind == orvel::CallbackRequest::Kind::failure ||
                          request.kind == orvel::CallbackRequest::Kind::session;
    if (accepted && !QString::fromUtf8(QByteArray::fromPercentEncoding(target)).contains(kState)) std::abort();
    if (orvel::CallbackRequest::read(url, QString()).kind > orvel::CallbackRequest::Kind::wrongState) std::abort();
    if (request.kind == orvel::CallbackRequest::Kind::failure) {
        const QByteArray page = orvel::callbackFailurePage(request.error);
        const QByteArray inner = page.mid(kPagePrefix.size(), page.size() - kPagePrefix.size() - kPageSuffix.size());
        if (!page.startsWith(kPagePrefix) || !page.endsWith(kPageSuffix)) std::abort();
        for (const char c : {'<', '>', '"', '\''}) {
            if (inner.contains(c)) std::abort();
        }
    }
    return 0;
}
