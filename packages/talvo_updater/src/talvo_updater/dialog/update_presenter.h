#pragma once

#include "talvo_updater/appcast/appcast.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace talvo {

// How a check's outcome reaches the user.
class UpdatePresenter {
public:
    virtual ~UpdatePresenter() = default;
    virtual void showUpToDate(const QString& currentVersion) = 0;
    virtual void showUpdateAvailable(const AppcastItem& item, const QString& currentVersion) = 0;
    // A check the user asked for could not be made; `reason` says why.
    virtual void showCheckFailed(const QString& reason) = 0;
};

// The small dialog of the update checks. The download button only opens the release's page in the
// browser; nothing is downloaded or run by the application itself.
class DialogUpdatePresenter : public UpdatePresenter {
public:
    void showUpToDate(const QString& currentVersion) override;
    void showUpdateAvailable(const AppcastItem& item, const QString& currentVersion) override;
    void showCheckFailed(const QString& reason) override;
};

// Built by the presenter; also used directly by tests. `openUrl` receives only http(s) addresses.
QWidget* createUpToDateDialog(const QString& currentVersion);
QWidget* createCheckFailedDialog(const QString& reason);
QWidget* createUpdateAvailableDialog(const AppcastItem& item, const QString& currentVersion,
                                     std::function<bool(const QString&)> openUrl);

// Where the download button leads: the item's page, else its enclosure; only http and https addresses.
std::optional<QString> downloadPage(const AppcastItem& item);
bool isWebAddress(const QString& url);

} // namespace talvo
