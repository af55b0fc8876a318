#pragma once

#include "local_server/http/http_router.h"

#include <QByteArray>
#include <QString>

namespace local_server {

// Keeps other web pages from submitting the sign-on form (which would create accounts or sign in
// from a page the user never saw): the form must come from this server's own page, shown to the
// same client address within the last hour, and a browser's Origin must be this server.
class FormGuard {
public:
    FormGuard(); // a fresh random key: pages shown before a restart must be loaded again

    // The token the page carries in its form, tied to the client and the callback.
    QString tokenFor(const Request& request, const QString& callback) const;
    // Throws a 403 ApiError for a foreign Origin or a missing, wrong or old token.
    void check(const Request& request, const QString& callback, const QString& token) const;

private:
    QByteArray mac(qint64 issuedAtSeconds, const Request& request, const QString& callback) const;

    QByteArray key_;
};

} // namespace local_server
