#include "talvo_updater/client/update_client.h"

#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QOperatingSystemVersion>
#include <QUrl>

namespace talvo {
namespace {
bool runsOnThisSystem(const AppcastItem& item) {
    // Minimum system versions in this feed are Windows build numbers.
    const auto os = QOperatingSystemVersion::current();
    if (!item.minimumSystemVersion || os.type() != QOperatingSystemVersion::Windows) {
        return true;
    }
    const QString running = QStringLiteral("%1.%2.%3").arg(os.majorVersion()).arg(os.minorVersion()).arg(os.microVersion());
    return compareVersions(running, *item.minimumSystemVersion) >= 0;
}
} // namespace

std::shared_ptr<UpdateClient> UpdateClient::create(QString currentVersion, std::shared_ptr<UpdatePresenter> presenter) {
    return std::shared_ptr<UpdateClient>(new UpdateClient(std::move(currentVersion), std::move(presenter)));
}

UpdateClient::UpdateClient(QString currentVersion, std::shared_ptr<UpdatePresenter> presenter)
    : currentVersion_(std::move(currentVersion)), presenter_(std::move(presenter)) {
    network_.setTransferTimeout(15000);
    QObject::connect(&timer_, &QTimer::timeout, [this] { orvel::fireAndForget(scheduledCheck()); });
}

void UpdateClient::setFeedUrl(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || (parsed.scheme() != QLatin1String("https") && parsed.scheme() != QLatin1String("http")) ||
        parsed.host().isEmpty()) {
        throw UpdateCheckError("No usable update feed address: \"" + url.toStdString() + "\"");
    }
    feedUrl_ = url;
}

void UpdateClient::setScheduledCheckInterval(int seconds) {
    if (seconds <= 0) {
        timer_.stop();
        return;
    }
    timer_.start(seconds * 1000);
}

std::optional<AppcastItem> UpdateClient::newerRelease(const QList<AppcastItem>& items) const {
    std::optional<AppcastItem> best;
    for (const auto& item : items) {
        if (!runsOnThisSystem(item) || compareVersions(item.version, currentVersion_) <= 0) {
            continue;
        }
        if (!best || compareVersions(item.version, best->version) > 0) {
            best = item;
        }
    }
    return best;
}

QCoro::Task<QByteArray> UpdateClient::fetchFeed() {
    auto self = shared_from_this();
    if (feedUrl_.isEmpty()) {
        throw UpdateCheckError("No update feed address set");
    }
    QNetworkRequest request{QUrl(feedUrl_)};
    std::unique_ptr<QNetworkReply> reply(network_.get(request));
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        throw UpdateCheckError("Could not read the update feed: " + reply->errorString().toStdString());
    }
    if (status != 200) {
        throw UpdateCheckError("Could not read the update feed: HTTP status " + std::to_string(status));
    }
    co_return reply->readAll();
}

QCoro::Task<> UpdateClient::checkForUpdates(bool inBackground) {
    auto self = shared_from_this();
    const QByteArray feed = co_await fetchFeed();
    const auto newer = newerRelease(parseAppcast(feed));
    if (newer) {
        orvel::logLine(QStringLiteral("Update available: ") + newer->displayVersion());
        presenter_->showUpdateAvailable(*newer, currentVersion_);
    } else if (!inBackground) {
        presenter_->showUpToDate(currentVersion_);
    }
}

QCoro::Task<> UpdateClient::scheduledCheck() {
    auto self = shared_from_this();
    try {
        co_await checkForUpdates(true);
    } catch (...) {
        orvel::logLine(QStringLiteral("Scheduled update check failed: ") + orvel::errorText(std::current_exception()));
    }
}

} // namespace talvo
