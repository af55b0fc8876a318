#pragma once

#include "talvo_updater/appcast/appcast.h"
#include "talvo_updater/dialog/update_presenter.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <stdexcept>

namespace talvo {

class UpdateCheckError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the appcast feed, compares the newest release with the running version and tells the user
// through its presenter. It never downloads a release itself.
class UpdateClient : public std::enable_shared_from_this<UpdateClient> {
public:
    static std::shared_ptr<UpdateClient> create(QString currentVersion, std::shared_ptr<UpdatePresenter> presenter);

    void setFeedUrl(const QString& url);
    const QString& feedUrl() const { return feedUrl_; }
    // In the background a dialog appears only for a newer release; in the foreground always. A feed
    // that cannot be read or parsed fails the task.
    QCoro::Task<> checkForUpdates(bool inBackground);
    // Background checks every `seconds` from now on (0 stops them).
    void setScheduledCheckInterval(int seconds);
    int scheduledCheckInterval() const { return timer_.isActive() ? timer_.interval() / 1000 : 0; }

    // The newest release of the feed that this system can run and that is newer than the running one.
    std::optional<AppcastItem> newerRelease(const QList<AppcastItem>& items) const;

private:
    UpdateClient(QString currentVersion, std::shared_ptr<UpdatePresenter> presenter);
    QCoro::Task<QByteArray> fetchFeed();
    QCoro::Task<> scheduledCheck();

    QString currentVersion_;
    std::shared_ptr<UpdatePresenter> presenter_;
    QString feedUrl_;
    QNetworkAccessManager network_;
    QTimer timer_;
};

} // namespace talvo
