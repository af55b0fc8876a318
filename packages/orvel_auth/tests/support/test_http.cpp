/*
 * Sends one GET through a local network manager and turns the finished reply into a FetchedPage;
 * redirects are followed only when asked.
 */
#include "test_http.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace orvel::testing {

QCoro::Task<FetchedPage> fetch(QUrl url, bool followRedirects) {
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy : QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(10000);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // There is no wait limit here; the ten-second transfer timeout set above is what ends a
    // stalled request.
    co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
    FetchedPage page;
    // Without an HTTP reply the attribute is invalid, and toInt yields 0.
    page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    page.contentType = reply->rawHeader("Content-Type");
    page.body = reply->readAll();
    co_return page;
}

} // namespace orvel::testing
