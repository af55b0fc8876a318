#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace talvo {

class AppcastFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One release offered by the feed.
struct AppcastItem {
    QString title;
    QString version;
    std::optional<QString> shortVersionString;
    std::optional<QString> releaseNotesLink;
    // The item's own page, where the user downloads the release.
    std::optional<QString> link;
    QString enclosureUrl;
    std::optional<QString> minimumSystemVersion;

    // The version as shown to the user.
    QString displayVersion() const { return shortVersionString.value_or(version); }
    bool operator==(const AppcastItem&) const = default;
};

// The items of an RSS appcast. Elements and attributes are matched by their local names, whatever the
// namespace prefix. Items without a version are skipped; a document that is not an RSS feed throws.
QList<AppcastItem> parseAppcast(const QByteArray& xml);

// Compares dotted versions segment by segment, numerically where both segments are numbers
// ("1.10" > "1.9", "1.2" == "1.2.0"). Negative, zero or positive like strcmp.
int compareVersions(const QString& a, const QString& b);

} // namespace talvo
