#pragma once

#include <QDateTime>
#include <QLabel>
#include <QLocale>

#include <functional>

namespace orvel {

// Markdown at 1.2 times the text size; a link with a target opens with the system's URL handler.
class MarkdownText : public QLabel {
public:
    explicit MarkdownText(const QString& markdown, QWidget* parent = nullptr);
    void setMarkdown(const QString& markdown);
    // What a click on a link does (replaceable so the behaviour can be observed).
    static void setLinkHandler(std::function<bool(const QString&)> handler);
    static bool openLink(const QString& target);

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();
    QString markdown_;
};

// "Version: <version> (<build>)" and a line break.
class AppVersionText : public QLabel {
public:
    explicit AppVersionText(QWidget* parent = nullptr);
    static QString text(const QString& version, const QString& buildNumber);
};

// A date-time in the given date pattern of the locale's date formatting.
QString buildDateTimeText(const QDateTime& dateTime, const QString& pattern, const QLocale& locale = QLocale());

} // namespace orvel
