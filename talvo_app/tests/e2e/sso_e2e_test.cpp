#include "e2e_account.h"
#include "e2e_app.h"
#include "e2e_test.h"
#include "talvo_server_testing/local_server_process.h"

#include "orvel_testing/event_loop.h"
#include "orvel_utils/store/key_value_store/secure_key_value_store.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

using talvo::e2e::E2eApp;

namespace {

// The built-in preset of this build; its key is the one the program stores for it.
const QString kPresetKey = QStringLiteral("velmar-zrb");
const QString kPresetUrl = QStringLiteral(TALVO_DEFAULT_API_URL);

bool somethingListensOn(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(1000);
}

QString storedSessionToken() {
    orvel::SecureKeyValueStore store(QStringLiteral("talvo_app_credentials_v1"));
    const std::optional<QString> stored = orvel::testing::await(store.getString(QStringLiteral("talvo_auth_session")));
    return stored ? QJsonDocument::fromJson(stored->toUtf8()).object().value(QStringLiteral("token")).toString() : QString();
}

class SingleSignOnE2e : public talvo::e2e::E2eTest<> {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        for (const QString& tool : {QStringLiteral("chromium"), QStringLiteral("python3")}) {
            if (QStandardPaths::findExecutable(tool).isEmpty()) {
                GTEST_SKIP() << tool.toStdString() << " is not installed";
            }
        }
        // The preset's address is fixed by the build, so its server must be this test's on that port
        // (ctest keeps other tests off it with a resource lock; a person's own server there is left alone).
        const QUrl preset(kPresetUrl);
        if (preset.host() != QStringLiteral("127.0.0.1") || preset.port() <= 0) {
            GTEST_SKIP() << "the built-in preset " << kPresetUrl.toStdString() << " is not a loopback address";
        }
        if (somethingListensOn(quint16(preset.port()))) {
            GTEST_SKIP() << "something already listens on the preset's port " << preset.port();
        }
    }
};

} // namespace

// Flow 6: single sign-on through the preset's provider page in a headless browser, landing signed in.
TEST_F(SingleSignOnE2e, SignsInThroughTheBrowserAndLandsSignedIn) {
    talvo::testing::LocalServerProcess server(qEnvironmentVariable("TALVO_LOCAL_SERVER_BIN"));
    ASSERT_TRUE(server.start(quint16(QUrl(kPresetUrl).port()))) << server.output().toStdString();

    E2eApp app(QStringLiteral("sso"));
    app.choosePreset(kPresetKey);
    app.storeSettings(E2eApp::firstStartSettings());
    const auto account = talvo::e2e::newAccount(QStringLiteral("Siggi Sso"));
    // What the person types on the provider's page.
    const QString accountFile = app.home() + QStringLiteral("/sso-account.json");
    {
        QFile file(accountFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("name"), account.name},
                                             {QStringLiteral("email"), account.email},
                                             {QStringLiteral("password"), account.password},
                                             {QStringLiteral("action"), QStringLiteral("sign-up")}})
                       .toJson());
    }
    const QString browserLog = app.home() + QStringLiteral("/browser.log");
    app.useBrowser({QStringLiteral("python3"), QStringLiteral(TALVO_E2E_SSO_BROWSER), QStringLiteral("--account"),
                    accountFile, QStringLiteral("--log"), browserLog});
    ASSERT_TRUE(app.start());

    ASSERT_TRUE(talvo::e2e::acceptTermsThroughScreens(app, QStringLiteral("1"))) << app.output().toStdString();
    const QString ssoButton = QStringLiteral("Mit ZRB-SSO anmelden");
    ASSERT_TRUE(app.waitFor(ssoButton, QStringLiteral("button")));
    ASSERT_TRUE(app.click(ssoButton, QStringLiteral("button")));

    const bool signedIn =
        app.waitFor(QStringLiteral("Account"), QStringLiteral("button"), std::chrono::seconds(90));
    app.screenshot(QStringLiteral("2-signed-in"));
    EXPECT_TRUE(app.waitFor(account.name, QStringLiteral("label")));
    QFile log(browserLog);
    const QString browserNotes = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QStringLiteral("(no browser log)");
    ASSERT_TRUE(signedIn) << "browser: " << browserNotes.toStdString() << "\nprogram: " << app.output().toStdString();
    EXPECT_TRUE(app.waitForWindowSize(QSize(450, 600)));

    // The provider made the account; the program keeps the session in the keyring and never logs its token.
    EXPECT_EQ(server.query(QStringLiteral("SELECT name FROM users WHERE email = '%1'").arg(account.email)),
              QStringList{account.name});
    const QString token = storedSessionToken();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_FALSE(app.output().contains(token)) << "the program's log holds the session token";
    EXPECT_FALSE(browserNotes.contains(account.password));
}
