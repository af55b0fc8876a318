/*
 * Checks the appcast reader and the helpers around it. parseAppcast turns a feed into AppcastItem
 * values or throws AppcastFormatError, compareVersions orders two version strings, and
 * downloadPage picks the address the download button may open. Each test feeds hand-written input
 * and compares it against exact expected values.
 */
#include "talvo_updater/appcast/appcast.h"
#include "talvo_updater/dialog/update_presenter.h"

#include <gtest/gtest.h>

using namespace talvo;

// The feed binds its namespace to the prefix "up", and the second item carries its version and
// short version as enclosure attributes instead of child elements, so both forms must be read. The
// third item has no version anywhere, which is why only two items are expected.
TEST(Appcast, ReadsItemsByLocalNameWhateverThePrefix) {
    const QByteArray feed = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:up="urn:example:appcast">
 <channel>
  <title>Talvo</title>
  <item>
   <title>Version 1.4.0</title>
   <link>https://updates.example.test/releases/1.4.0</link>
   <up:version>1.4.0.12</up:version>
   <up:shortVersionString>1.4</up:shortVersionString>
   <up:releaseNotesLink>https://updates.example.test/notes/1.4.html</up:releaseNotesLink>
   <up:minimumSystemVersion>10.0.17763</up:minimumSystemVersion>
   <enclosure url="https://updates.example.test/talvo-1.4.0.msix" length="0" type="application/octet-stream"/>
  </item>
  <item>
   <title>Version 1.3.0</title>
   <enclosure url="https://updates.example.test/talvo-1.3.0.msix" up:version="1.3.0" up:shortVersionString="1.3"/>
  </item>
  <item><title>No version, skipped</title></item>
 </channel>
</rss>)";
    const auto items = parseAppcast(feed);
    ASSERT_EQ(items.size(), 2);
    // The braced initialiser follows member order: title, version, short version, release notes
    // link, link, enclosure URL, minimum system version; reordering AppcastItem's members changes
    // what is compared here.
    EXPECT_EQ(items[0], (AppcastItem{QStringLiteral("Version 1.4.0"), QStringLiteral("1.4.0.12"), QStringLiteral("1.4"),
                                     QStringLiteral("https://updates.example.test/notes/1.4.html"),
                                     QStringLiteral("https://updates.example.test/releases/1.4.0"),
                                     QStringLiteral("https://updates.example.test/talvo-1.4.0.msix"),
                                     QStringLiteral("10.0.17763")}));
    EXPECT_EQ(items[1].version, QStringLiteral("1.3.0"));
    // Here displayVersion yields the short version string "1.3", not the full "1.3.0".
    EXPECT_EQ(items[1].displayVersion(), QStringLiteral("1.3"));
    // The second item names no minimum system version in either form, so the field stays empty.
    EXPECT_EQ(items[1].minimumSystemVersion, std::nullopt);
}

TEST(Appcast, MalformedFeedsThrow) {
    // Empty input, plain text, an HTML error page and a truncated document must each throw rather
    // than yield an empty list.
    for (const char* bad : {"", "not xml at all", "<html><body>502 Bad Gateway</body></html>",
                            "<rss><channel><item><title>cut off"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseAppcast(QByteArray(bad)), AppcastFormatError);
    }
}

TEST(Appcast, VersionsCompareNumericallyBySegment) {
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {{"1.10.0", "1.9.9", 1}, {"1.2", "1.2.0", 0},   {"0.1.0", "0.1.1", -1},
                 {"2.0.0", "10.0.0", -1}, {"1.0.0+5", "1.0.0+4", 1}, {"1.0.0-beta", "1.0.0-alpha", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected);
        // Every case is also run with its arguments swapped, which must negate the result.
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), -c.expected);
    }
}

TEST(Appcast, TheDownloadButtonOnlyEverOpensWebAddresses) {
    AppcastItem item;
    item.version = QStringLiteral("9.9");
    item.enclosureUrl = QStringLiteral("file:///C:/Windows/System32/calc.exe");
    // Neither field holds an http(s) address yet, so there is nothing to open.
    EXPECT_EQ(downloadPage(item), std::nullopt);
    item.link = QStringLiteral("javascript:alert(1)");
    EXPECT_EQ(downloadPage(item), std::nullopt);
    item.enclosureUrl = QStringLiteral("https://updates.example.test/talvo.msix");
    // With the link still refused, the enclosure is used instead.
    EXPECT_EQ(downloadPage(item), QStringLiteral("https://updates.example.test/talvo.msix"));
    item.link = QStringLiteral("https://updates.example.test/releases/9.9");
    // Once both are web addresses, the link wins over the enclosure.
    EXPECT_EQ(downloadPage(item), QStringLiteral("https://updates.example.test/releases/9.9"));
}
