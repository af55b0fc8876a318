/*
 * Runs the program's first start against the server named by TALVO_LOCAL_SERVER_URL: it accepts
 * the terms, signs up from the overview, and checks that the window is 450 x 600 both before and
 * after signing up.
 */
#include "e2e_account.h"
#include "e2e_app.h"
#include "e2e_test.h"

#include <gtest/gtest.h>

using talvo::e2e::E2eApp;

namespace {

// Uses E2eTest's defaults, so no microphone is needed, and the stored keyring session is cleared
// before and after.
class FirstStartE2e : public talvo::e2e::E2eTest<> {};

} // namespace

// Flow 1: first start, terms, sign-up, signed in with the window at 450 x 600.
TEST_F(FirstStartE2e, LoadingTermsSignUpAndSignedIn) {
    E2eApp app(QStringLiteral("first-start"));
    app.chooseServer(qEnvironmentVariable("TALVO_LOCAL_SERVER_URL"));
    app.storeSettings(E2eApp::firstStartSettings());
    ASSERT_TRUE(app.start());
    app.screenshot(QStringLiteral("1-loading"));

    // The program's output is attached on failure, showing why the terms never appeared.
    ASSERT_TRUE(app.waitFor(QStringLiteral("Akzeptieren"), QStringLiteral("button"))) << app.output().toStdString();
    EXPECT_TRUE(app.waitForWindowSize(QSize(450, 600)));
    ASSERT_TRUE(talvo::e2e::acceptTermsThroughScreens(app, QStringLiteral("2")));
    // With a server chosen by URL, the instance button reads as the custom one.
    EXPECT_TRUE(app.find(QStringLiteral("Instanz: Benutzerdefiniert (custom)"), QStringLiteral("button"))
                    .has_value());

    const auto account = talvo::e2e::newAccount(QStringLiteral("Erika Muster"));
    ASSERT_TRUE(talvo::e2e::signUpFromOverview(app, account, QStringLiteral("2"))) << app.output().toStdString();
    EXPECT_TRUE(app.waitForWindowSize(QSize(450, 600)));
    app.screenshot(QStringLiteral("3-signed-in"));
    EXPECT_TRUE(app.running());
}
