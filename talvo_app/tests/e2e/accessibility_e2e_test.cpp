// The program used only through its accessibility tree over AT-SPI, as a screen reader user does.
#include "e2e_account.h"
#include "e2e_app.h"
#include "e2e_desktop.h"
#include "e2e_test.h"
#include "orvel_testing/event_loop.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using talvo::e2e::E2eApp;

namespace {

using Base = talvo::e2e::E2eTest<::testing::Test, talvo::e2e::Microphone::needed>;

class AccessibilityE2e : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (QProcess::execute(QStringLiteral(TALVO_E2E_PYTHON),
                              {QStringLiteral("-c"), QStringLiteral("import pyatspi")}) != 0) {
            GTEST_SKIP() << "needs python3-pyatspi for " TALVO_E2E_PYTHON;
        }
        // Qt joins the accessibility bus only when asked or when a screen reader runs.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
    void TearDown() override {
        qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        Base::TearDown();
    }
};

} // namespace

// Sign-up (which signs in), a take with the record button and its row in the history, a setting switched:
// every control found by role and name and used by its press action or editable text.
TEST_F(AccessibilityE2e, SignInRecordReadTheHistoryRowAndSwitchASettingThroughTheTree) {
    E2eApp app(QStringLiteral("accessibility"));
    app.chooseServer(qEnvironmentVariable("TALVO_LOCAL_SERVER_URL"));
    QJsonObject settings = E2eApp::firstStartSettings();
    settings.insert(QStringLiteral("accepted_app_terms"), true);
    app.storeSettings(settings);
    ASSERT_TRUE(app.start());

    const auto account = talvo::e2e::newAccount(QStringLiteral("Lea Leser"));
    QTemporaryDir dir;
    const QString accountFile = dir.filePath(QStringLiteral("account.json"));
    {
        QFile file(accountFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("name"), account.name},
                                             {QStringLiteral("email"), account.email},
                                             {QStringLiteral("password"), account.password}})
                       .toJson());
    }
    const QString log =
        qEnvironmentVariable("TALVO_ARTIFACTS", dir.path()) + QStringLiteral("/e2e-accessibility-atspi.log");
    const QString spoken = dir.filePath(QStringLiteral("spoken"));
    QProcess flow;
    flow.setProcessChannelMode(QProcess::ForwardedChannels);
    flow.start(QStringLiteral(TALVO_E2E_PYTHON),
               {QStringLiteral(TALVO_E2E_ATSPI_FLOW), QStringLiteral("--pid"),
                QString::number(app.processId()), QStringLiteral("--account"), accountFile,
                QStringLiteral("--log"), log, QStringLiteral("--spoken"), spoken});
    const auto logText = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Two seconds of silence while the take records: nothing to recognise.
    if (orvel::testing::runUntil(
            [&] {
                return logText().contains(QStringLiteral("recording:")) ||
                       flow.state() == QProcess::NotRunning;
            },
            std::chrono::seconds(120)) &&
        logText().contains(QStringLiteral("recording:"))) {
        EXPECT_TRUE(talvo::e2e::speakIntoMicrophone(QByteArray(2 * 32000, '\0')));
        QFile marker(spoken);
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(orvel::testing::runUntil([&] { return flow.state() == QProcess::NotRunning; },
                                         std::chrono::seconds(180)));
    QFile steps(log);
    ASSERT_TRUE(steps.open(QIODevice::ReadOnly));
    const QString seen = QString::fromUtf8(steps.readAll());
    app.screenshot(QStringLiteral("end"));
    EXPECT_EQ(flow.exitCode(), 0) << seen.toStdString() << app.output().toStdString();
    // The take of silence is one row, named by what it shows; the switch changed its checked state.
    EXPECT_TRUE(seen.contains(QStringLiteral("history row: (kein Text erkannt)"))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("switch Immer im Vordergrund: False -> True")))
        << seen.toStdString();
    EXPECT_FALSE(seen.contains(account.password));
}
