#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <memory>

class QWidget;

namespace orvel {

// The application's root navigator: shows a full-screen page and completes with the value the page
// returned when it was closed (an invalid QVariant when it returned nothing).
class PageNavigator {
public:
    virtual ~PageNavigator() = default;
    virtual QCoro::Task<QVariant> push(QWidget* page) = 0;
};

namespace Routing {

// Installed by the application shell; openPage always goes to this root navigator.
void setRootNavigator(std::shared_ptr<PageNavigator> navigator);

QCoro::Task<QVariant> openPage(QWidget* context, QWidget* page);

// Opens the URL with the system handler (normally the default browser). False when the text is not a
// URL or nothing could open it.
bool launchUrl(const QString& url);

} // namespace Routing
} // namespace orvel
