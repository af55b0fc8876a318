#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace orvel {

// What one request to the sign-on callback listener asks for, read from its URL alone. Only a request
// to "/callback" or "/callback/<state>" carrying the listener's own state (in the path or as the query's
// "state") may report a failure or hand over a session.
struct CallbackRequest {
    enum class Kind { notFound, wrongState, failure, incomplete, session };
    Kind kind = Kind::notFound;
    QString error;      // failure: the provider's error text
    QString sessionId;  // session
    QString token;      // session
    QString expiresAt;  // session, as sent

    static CallbackRequest read(const QUrl& url, const QString& expectedState);
};

// The page a browser shows after a failed sign-on; the provider's text is escaped.
QByteArray callbackFailurePage(const QString& error);

// Equal texts, compared in time that does not depend on where they differ.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

} // namespace orvel
