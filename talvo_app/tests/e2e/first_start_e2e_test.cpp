#include "e2e_app.h"

#include <QUuid>

#include <gtest/gtest.h>

using talvo::e2e::E2eApp;

namespace {

class FirstStartE2e : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto reason = E2eApp::skipReason()) {
            GTEST_SKIP() << reason->toStdString();
        }
        E2eApp::forgetStoredSession();
    }
};

} // namespace

// Flow 1: first start, terms, sign-up, signed in with the window at 450 x 600.
TEST_F(FirstStartE2e, LoadingTermsSignUpAndSignedIn) {
    E2eApp app(QStringLiteral("first-start"));
    app.chooseServer(qEnvironmentVariable("TALVO_LOCAL_SERVER_URL"));
    app.storeSettings(E2eApp::firstStartSettings());
    ASSERT_TRUE(app.start());
    app.screenshot(QStringLiteral("1-loading"));

    ASSERT_TRUE(app.waitFor(QStringLiteral("Akzeptieren"), QStringLiteral("button"))) << app.output().toStdString();
    EXPECT_TRUE(app.waitForWindowSize(QSize(450, 600)));
    app.screenshot(QStringLiteral("2-terms"));
    ASSERT_TRUE(app.click(QStringLiteral("Akzeptieren"), QStringLiteral("button")));

    ASSERT_TRUE(app.waitFor(QStringLiteral("Neues Konto erstellen"), QStringLiteral("button")));
    EXPECT_TRUE(app.find(QStringLiteral("Instanz: Benutzerdefiniert (custom)"), QStringLiteral("tile")).has_value());
    app.screenshot(QStringLiteral("3-overview"));
    ASSERT_TRUE(app.click(QStringLiteral("Neues Konto erstellen"), QStringLiteral("button")));

    ASSERT_TRUE(app.waitFor(QStringLiteral("Registrieren"), QStringLiteral("button")));
    const QString email = QStringLiteral("e2e-") + QUuid::createUuid().toString(QUuid::Id128).left(12) +
                          QStringLiteral("@example.org");
    ASSERT_TRUE(app.click(QStringLiteral("Gib deinen Namen ein"), QStringLiteral("field")));
    ASSERT_TRUE(app.typeText(QStringLiteral("Erika Muster")));
    ASSERT_TRUE(app.click(QStringLiteral("Gib deine E-Mail-Adresse ein"), QStringLiteral("field")));
    ASSERT_TRUE(app.typeText(email));
    ASSERT_TRUE(app.click(QStringLiteral("Gib dein Passwort ein"), QStringLiteral("field")));
    ASSERT_TRUE(app.typeText(QStringLiteral("sicheres-passwort-1")));
    app.screenshot(QStringLiteral("4-sign-up"));
    ASSERT_TRUE(app.click(QStringLiteral("Registrieren"), QStringLiteral("button")));

    // Signed in: the header of the signed-in screens carries the account button with the user's name.
    ASSERT_TRUE(app.waitFor(QStringLiteral("Account"), QStringLiteral("tappable"))) << app.output().toStdString();
    EXPECT_TRUE(app.waitFor(QStringLiteral("Erika Muster"), QStringLiteral("label")));
    EXPECT_TRUE(app.waitForWindowSize(QSize(450, 600)));
    app.screenshot(QStringLiteral("5-signed-in"));
    EXPECT_TRUE(app.running());
}
