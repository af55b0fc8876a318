#include "talvo_app/utils/build_version.h"

#include "orvel_components/base/other/text_helpers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

// The version line of the settings screen and the licence page shows what this build is.
TEST(BuildVersion, TheVersionLineShowsTheProjectVersionAndTheBuildNumber) {
    talvo::applyBuildVersion();
    orvel::AppVersionText label;
    const QString line = label.QLabel::text();
    EXPECT_EQ(line,
              QStringLiteral("Version: " TALVO_EXPECTED_VERSION " (" TALVO_EXPECTED_BUILD_NUMBER ")\n"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^Version: \d+\.\d+\.\d+ \(\d+\)\n$)"))
                    .match(line)
                    .hasMatch())
        << line.toStdString();
}
