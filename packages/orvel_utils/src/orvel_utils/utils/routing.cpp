/*
 * Keeps the process-wide root navigator that openPage pushes pages onto, and opens URLs with the
 * system handler.
 */
#include "orvel_utils/utils/routing.h"

#include "orvel_utils/utils/error_text.h"

#include <QDesktopServices>
#include <QUrl>

namespace orvel::Routing {
namespace {
std::shared_ptr<PageNavigator>& rootNavigator() {
    static std::shared_ptr<PageNavigator> navigator;
    return navigator;
}
} // namespace

void setRootNavigator(std::shared_ptr<PageNavigator> navigator) { rootNavigator() = std::move(navigator); }

QCoro::Task<QVariant> openPage(QWidget* /*context*/, QWidget* page) {
    // The copy keeps the navigator alive for the whole push even if setRootNavigator replaces it
    // meanwhile.
    auto navigator = rootNavigator();
    if (!navigator) {
        throw Exception(QStringLiteral("No root navigator is installed"));
    }
    co_return co_await navigator->push(page);
}

bool launchUrl(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    // A bare word such as "settings" parses as a relative URL with no scheme and is refused.
    if (!parsed.isValid() || parsed.scheme().isEmpty()) {
        return false;
    }
    return QDesktopServices::openUrl(parsed);
}

} // namespace orvel::Routing
