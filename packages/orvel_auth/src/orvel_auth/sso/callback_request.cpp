/*
 * Decides what a request to the sign-on listener means from its URL: the path must be /callback or
 * /callback/<state>, the state must match, then an error or the three session parameters decide
 * the kind. Also builds the escaped failure page and the comparison used for states.
 */
#include "orvel_auth/sso/callback_request.h"

#include <QUrlQuery>

#include <algorithm>
#include <optional>

namespace orvel {

namespace {
// toHtmlEscaped leaves single quotes alone, so they are replaced by &#39; as well.
QString escapeHtml(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;")); }
} // namespace

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    const qsizetype n = std::max(a.size(), b.size());
    // Differing sizes set a bit up front and the loop runs over the longer text padded with zeros,
    // so "ab" and "ab\0" still differ.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

CallbackRequest CallbackRequest::read(const QUrl& url, const QString& expectedState) {
    CallbackRequest request;
    const QString path = url.path(QUrl::FullyDecoded);
    const QString base = QStringLiteral("/callback");
    // The state also travels as the path's last segment: some servers rebuild the callback's query.
    std::optional<QString> pathState;
    if (path != base) {
        // "/callback/abc" gives "abc"; "/callbackx", "/callback/" and "/callback/a/b" stay
        // notFound.
        const QString segment = path.mid(base.size() + 1);
        if (!path.startsWith(base + QLatin1Char('/')) || segment.isEmpty() ||
            segment.contains(QLatin1Char('/'))) {
            return request;
        }
        pathState = segment;
    }
    const QUrlQuery query(url);
    const auto param = [&query](const char* name) -> std::optional<QString> {
        const QString key = QLatin1String(name);
        if (!query.hasQueryItem(key)) {
            return std::nullopt;
        }
        return query.queryItemValue(key, QUrl::FullyDecoded);
    };
    const auto matches = [&expectedState](const std::optional<QString>& state) {
        return state && constantTimeEquals(state->toUtf8(), expectedState.toUtf8());
    };
    // An empty expected state refuses everything; otherwise a match in the path or in the query is
    // enough.
    if (expectedState.isEmpty() || !(matches(pathState) || matches(param("state")))) {
        request.kind = Kind::wrongState;
        return request;
    }
    if (const auto error = param("error")) {
        request.kind = Kind::failure;
        request.error = *error;
        return request;
    }
    const auto sessionId = param("session_id");
    const auto token = param("token");
    const auto expiresAt = param("expires_at");
    // A parameter present but empty counts as present; only a missing one makes the request
    // incomplete.
    if (!sessionId || !token || !expiresAt) {
        request.kind = Kind::incomplete;
        return request;
    }
    request.kind = Kind::session;
    request.sessionId = *sessionId;
    request.token = *token;
    request.expiresAt = *expiresAt;
    return request;
}

QByteArray callbackFailurePage(const QString& error) {
    return "<h2>Login failed</h2><p>" + escapeHtml(error).toUtf8() + "</p>";
}

} // namespace orvel
