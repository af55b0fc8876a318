#include "audio_test_support.h"
#include "e2e_account.h"
#include "e2e_app.h"
#include "e2e_desktop.h"
#include "e2e_test.h"
#include "talvo_server_testing/local_server_process.h"

#include <QDateTime>
#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using talvo::e2e::E2eApp;
using namespace std::chrono;

namespace {

const QString kButton = QStringLiteral("button");
const QString kLabel = QStringLiteral("label");
const QString kRow = QStringLiteral("row");

class PendingTakesE2e : public talvo::e2e::E2eTest<::testing::Test, talvo::e2e::Microphone::needed> {
protected:
    void SetUp() override {
        talvo::e2e::E2eTest<::testing::Test, talvo::e2e::Microphone::needed>::SetUp();
        if (!IsSkipped() && qEnvironmentVariable("TALVO_LOCAL_SERVER_BIN").isEmpty()) {
            GTEST_SKIP() << "TALVO_LOCAL_SERVER_BIN is not set";
        }
    }

    // The program signed in to a server of the test's own, which the test stops and starts.
    bool startSignedIn(E2eApp& app) {
        if (!server.start()) {
            ADD_FAILURE() << server.output().toStdString();
            return false;
        }
        app.chooseServer(server.url());
        QJsonObject settings = E2eApp::firstStartSettings();
        settings.insert(QStringLiteral("auto_paste_type"), QStringLiteral("clipboard"));
        app.storeSettings(settings);
        return app.start() && talvo::e2e::signUpThroughScreens(
                                  app, talvo::e2e::newAccount(QStringLiteral("Ida")), QStringLiteral("1"));
    }

    // The creation times of the history rows the program stored, in seconds since the epoch.
    static QStringList storedCreationTimes(const E2eApp& app) {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {QDir(app.home()).filePath(QStringLiteral("Documents/app_db_v1.sqlite")),
                      QStringLiteral("SELECT created_at FROM recordings")});
        sqlite.waitForFinished(10000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    talvo::testing::LocalServerProcess server{qEnvironmentVariable("TALVO_LOCAL_SERVER_BIN")};
};

} // namespace

// The server is down when the take ends: the take stays in the history with the reason and its actions;
// once the server is back it is sent by itself and becomes a normal row with the time it was spoken.
TEST_F(PendingTakesE2e, ServerDownTheTakeIsKeptThenSentByItselfWithItsOriginalTime) {
    const QString phrase = QStringLiteral("open the door");
    E2eApp app(QStringLiteral("pending-server-down"));
    ASSERT_TRUE(startSignedIn(app)) << app.output().toStdString();
    const quint16 port = server.port();
    server.stop();

    const qint64 spokenFrom = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(talvo::e2e::dictateWithRecordButton(app, phrase)) << app.output().toStdString();
    ASSERT_TRUE(app.waitFor(QStringLiteral("Server nicht erreichbar"), kLabel, seconds(30)))
        << app.output().toStdString();
    const qint64 keptBy = QDateTime::currentSecsSinceEpoch();
    EXPECT_TRUE(app.find(QStringLiteral("Erneut senden"), kButton).has_value());
    EXPECT_TRUE(app.find(QStringLiteral("Verwerfen"), kButton).has_value());
    EXPECT_TRUE(app.find(QStringLiteral("Abspielen"), kButton).has_value());
    EXPECT_FALSE(app.find(phrase, kRow).has_value());
    app.screenshot(QStringLiteral("2-kept"));

    // Back a little later: a row stamped with the time of the retry would be newer than keptBy.
    QThread::sleep(2);
    ASSERT_TRUE(server.start(port)) << server.output().toStdString();
    EXPECT_TRUE(app.waitFor(phrase, kRow, seconds(90))) << app.output().toStdString();
    EXPECT_TRUE(app.waitUntilGone(QStringLiteral("Server nicht erreichbar"), kLabel, seconds(10)));
    app.screenshot(QStringLiteral("3-sent"));
    const QStringList created = storedCreationTimes(app);
    ASSERT_EQ(created.size(), 1) << created.join(QLatin1Char(',')).toStdString();
    EXPECT_GE(created.first().toLongLong(), spokenFrom - 1);
    EXPECT_LE(created.first().toLongLong(), keptBy) << "the row carries the time the take was spoken";
    EXPECT_NE(talvo::e2e::clipboardText(), phrase) << "an automatic retry leaves the clipboard alone";
}

// The program is killed while it records: at the next start the take is found, repaired and sent.
TEST_F(PendingTakesE2e, ATakeInterruptedByAKillIsRecoveredAtTheNextStartAndSent) {
    const QString phrase = QStringLiteral("open the door");
    E2eApp app(QStringLiteral("pending-killed"));
    ASSERT_TRUE(startSignedIn(app)) << app.output().toStdString();

    const QString start = QStringLiteral("Aufnahme starten"), stop = QStringLiteral("Aufnahme stoppen");
    ASSERT_TRUE(app.waitFor(start, kButton) && app.click(start, kButton));
    ASSERT_TRUE(app.waitFor(stop, kButton, seconds(10)));
    ASSERT_TRUE(talvo::e2e::speakIntoMicrophone(talvo::testing::spokenPcm(phrase)));
    // A moment of silence after the words, so that they are on disk, not in the encoder's buffer.
    QThread::sleep(1);
    ASSERT_EQ(::kill(static_cast<pid_t>(app.processId()), SIGKILL), 0);
    app.stop();

    ASSERT_TRUE(app.start());
    const bool restarted = app.waitFor(QStringLiteral("Historie"), kButton, seconds(30));
    app.screenshot(QStringLiteral("2-restarted"));
    ASSERT_TRUE(restarted) << app.output().toStdString();
    ASSERT_TRUE(app.click(QStringLiteral("Historie"), kButton));
    ASSERT_TRUE(app.waitFor(QStringLiteral("Programm wurde beendet, bevor die Aufnahme gesendet war"), kLabel,
                            seconds(30)))
        << app.output().toStdString();
    app.screenshot(QStringLiteral("3-recovered"));
    EXPECT_TRUE(app.waitFor(phrase, kRow, seconds(90))) << app.output().toStdString();
    app.screenshot(QStringLiteral("4-sent"));
    EXPECT_EQ(storedCreationTimes(app).size(), 1);
}
