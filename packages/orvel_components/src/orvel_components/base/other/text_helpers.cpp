/*
 * Renders Markdown into a rich-text label whose links take the theme's primary colour, sends link
 * clicks through one process-wide replaceable handler, and formats version and date-time strings.
 * MarkdownText keeps the source Markdown and rebuilds its HTML from it on every setMarkdown call
 * and on every palette change, so the link colour follows theme switches.
 */
#include "orvel_components/base/other/text_helpers.h"

#include "orvel_utils/utils/routing.h"

#include "orvel_components/themes/app_theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace orvel {
namespace {
// One handler shared by every MarkdownText, created on first use; by default it passes the URL to
// Routing::launchUrl and returns that result.
std::function<bool(const QString&)>& linkHandler() {
    static std::function<bool(const QString&)> handler = [](const QString& url) { return Routing::launchUrl(url); };
    return handler;
}
} // namespace

MarkdownText::MarkdownText(const QString& markdown, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    QFont f = font();
    // 14 × 1.2 = 16.8, rounded to 17 pixels.
    f.setPixelSize(qRound(14 * 1.2));
    setFont(f);
    // QLabel does not open links itself; each click goes through openLink and so through the
    // shared handler.
    connect(this, &QLabel::linkActivated, this, [](const QString& link) { openLink(link); });
    setMarkdown(markdown);
}

void MarkdownText::setMarkdown(const QString& markdown) {
    markdown_ = markdown;
    render();
}

// Qt's Markdown reader colours links with the application palette of the moment; links take the
// theme's primary colour instead, and again on every theme switch.
void MarkdownText::render() {
    QTextDocument document;
    document.setDefaultFont(font()); // else the HTML pins the document's own default size
    document.setMarkdown(markdown_);
    const QColor link = AppTheme::of(this).palette.primary;
    // Anchor ranges are gathered in a first pass and recoloured in a second, so changing formats
    // doesn't reshape the fragments still being walked.
    QList<std::pair<int, int>> anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor()) {
                anchors.append({it.fragment().position(), it.fragment().length()});
            }
        }
    }
    QTextCursor cursor(&document);
    QTextCharFormat format;
    format.setForeground(link);
    for (const auto& [position, length] : anchors) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    }
    setText(document.toHtml());
}

void MarkdownText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        render();
    }
    QLabel::changeEvent(event);
}

void MarkdownText::setLinkHandler(std::function<bool(const QString&)> handler) { linkHandler() = std::move(handler); }

bool MarkdownText::openLink(const QString& target) {
    // An empty or whitespace-only target returns false without calling the handler.
    if (target.trimmed().isEmpty()) {
        return false;
    }
    return linkHandler()(target);
}

AppVersionText::AppVersionText(QWidget* parent) : QLabel(parent) {
    // An unset buildNumber property gives an empty string, so the text then ends in "()".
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
