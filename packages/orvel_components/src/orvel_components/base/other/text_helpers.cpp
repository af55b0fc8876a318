#include "orvel_components/base/other/text_helpers.h"

#include "orvel_utils/utils/routing.h"

#include <QCoreApplication>

namespace orvel {
namespace {
std::function<bool(const QString&)>& linkHandler() {
    static std::function<bool(const QString&)> handler = [](const QString& url) { return Routing::launchUrl(url); };
    return handler;
}
} // namespace

MarkdownText::MarkdownText(const QString& markdown, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::MarkdownText);
    setWordWrap(true);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    QFont f = font();
    f.setPixelSize(qRound(14 * 1.2));
    setFont(f);
    connect(this, &QLabel::linkActivated, this, [](const QString& link) { openLink(link); });
    setMarkdown(markdown);
}

void MarkdownText::setMarkdown(const QString& markdown) { setText(markdown); }

void MarkdownText::setLinkHandler(std::function<bool(const QString&)> handler) { linkHandler() = std::move(handler); }

bool MarkdownText::openLink(const QString& target) {
    if (target.trimmed().isEmpty()) {
        return false;
    }
    return linkHandler()(target);
}

AppVersionText::AppVersionText(QWidget* parent) : QLabel(parent) {
    setText(text(QCoreApplication::applicationVersion(), qApp->property("buildNumber").toString()));
    setForegroundRole(QPalette::PlaceholderText);
}

QString AppVersionText::text(const QString& version, const QString& buildNumber) {
    return QStringLiteral("Version: ") + version + QStringLiteral(" (") + buildNumber + QStringLiteral(")\n");
}

QString buildDateTimeText(const QDateTime& dateTime, const QString& pattern, const QLocale& locale) {
    return locale.toString(dateTime, pattern);
}

} // namespace orvel
