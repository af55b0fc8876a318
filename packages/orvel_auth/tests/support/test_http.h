#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

namespace orvel::testing {

struct FetchedPage {
    int status = 0;  // 0: no connection
    QByteArray contentType;
    QByteArray body;
};

// A plain GET, as a browser would send it (redirects followed when asked).
QCoro::Task<FetchedPage> fetch(QUrl url, bool followRedirects = false);

} // namespace orvel::testing
