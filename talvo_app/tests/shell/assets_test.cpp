#include "talvo_frame/desktop_container.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace talvo;

// The documents the information tiles and the sign-up page open are in the program's resources.
TEST(AssetsTest, EveryDocumentIsBuiltInGermanMarkdown) {
    for (const char* path : {"assets/about.md", "assets/imprint.md", "assets/privacy_policy.md", "assets/tos.md"}) {
        const QString text = MarkdownAssetPage::loadAsset(QString::fromLatin1(path));
        ASSERT_FALSE(text.isEmpty()) << path;
        EXPECT_TRUE(text.startsWith(QLatin1Char('#'))) << path;
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/") + QString::fromLatin1(path))) << path << " is not a resource";
    }
    EXPECT_TRUE(MarkdownAssetPage::loadAsset(QStringLiteral("assets/privacy_policy.md")).contains(QStringLiteral("Schlüsselbund")));
}
