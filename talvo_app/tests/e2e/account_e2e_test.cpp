#include "audio_test_support.h"
#include "e2e_account.h"
#include "e2e_app.h"
#include "e2e_test.h"
#include "e2e_desktop.h"
#include "talvo_server_testing/local_server_process.h"

#include <gtest/gtest.h>

using talvo::e2e::E2eApp;

namespace {

const QString kButton = QStringLiteral("button");
const QString kLabel = QStringLiteral("label");
// What the expanded home shows before the first take of this start.
const QString kNoTakesSinceStart =
    QStringLiteral("Seit dem Start noch keine Aufnahmen. Alle Aufnahmen finden Sie in der Historie.");

class AccountE2e : public talvo::e2e::E2eTest<> {};

} // namespace

// Flow 5: feedback that reaches the server, the account page naming who is signed in, signing out and in again.
TEST_F(AccountE2e, FeedbackAccountSignOutAndSignInAgainWithAnEmptyHistory) {
    // A server of this test's own, to look at the feedback it stored.
    talvo::testing::LocalServerProcess server(qEnvironmentVariable("TALVO_LOCAL_SERVER_BIN"));
    ASSERT_TRUE(server.start()) << server.output().toStdString();

    E2eApp app(QStringLiteral("account"));
    app.chooseServer(server.url());
    app.storeSettings(E2eApp::firstStartSettings());
    ASSERT_TRUE(app.start());
    const auto account = talvo::e2e::newAccount(QStringLiteral("Anna Abmelder"));
    ASSERT_TRUE(talvo::e2e::signUpThroughScreens(app, account, QStringLiteral("1"))) << app.output().toStdString();

    EXPECT_TRUE(app.waitFor(kNoTakesSinceStart, kLabel));
    // One take, so that the history the next sign-in starts with has something to lose.
    const bool dictated = talvo::testing::haveTestAudioServer() &&
                          talvo::e2e::dictateWithRecordButton(app, QStringLiteral("open the door"));
    if (dictated) {
        EXPECT_TRUE(app.waitUntilGone(kNoTakesSinceStart, kLabel));
    }

    // Feedback: category, rating and text; the success message; the server has it.
    ASSERT_TRUE(app.click(QStringLiteral("Feedback"), kButton));
    ASSERT_TRUE(app.waitFor(QStringLiteral("Ihr Feedback"), QStringLiteral("editor")));
    ASSERT_TRUE(app.click(QStringLiteral("Fehler melden"), kButton));
    ASSERT_TRUE(app.click(QStringLiteral("3 Sterne"), kButton));
    ASSERT_TRUE(app.click(QStringLiteral("Ihr Feedback"), QStringLiteral("editor")));
    const QString text = QStringLiteral("Der Knopf reagiert zu langsam");
    ASSERT_TRUE(app.typeText(text));
    app.screenshot(QStringLiteral("4-feedback-filled"));
    ASSERT_TRUE(app.reveal(QStringLiteral("Feedback senden"), kButton));
    ASSERT_TRUE(app.click(QStringLiteral("Feedback senden"), kButton));
    EXPECT_TRUE(app.waitFor(QStringLiteral("Feedback erfolgreich gesendet. Danke!"), kLabel)) << app.output().toStdString();
    app.screenshot(QStringLiteral("5-feedback-sent"));
    EXPECT_EQ(server.query(QStringLiteral("SELECT category, rating, feedback FROM feedback")),
              QStringList{QStringLiteral("bug|3|") + text});

    // Sending went back from the feedback page.
    ASSERT_TRUE(app.waitUntilGone(QStringLiteral("Ihr Feedback"), QStringLiteral("editor")));

    // The account page names who is signed in.
    ASSERT_TRUE(app.click(QStringLiteral("Account"), kButton));
    ASSERT_TRUE(app.waitFor(QStringLiteral("Abmelden"), kButton));
    EXPECT_TRUE(app.waitFor(account.email, kLabel));
    EXPECT_TRUE(app.waitFor(account.name, kLabel));
    EXPECT_TRUE(app.waitFor(QStringLiteral("Gültig bis"), kLabel));
    app.screenshot(QStringLiteral("6-account"));

    // Signing out returns to the login shell; signing in again starts with an empty history. The
    // feedback toast sits over the bottom of the window until it closes itself.
    ASSERT_TRUE(app.waitUntilGone(QStringLiteral("Feedback erfolgreich gesendet. Danke!"), kLabel));
    ASSERT_TRUE(app.reveal(QStringLiteral("Abmelden"), kButton));
    ASSERT_TRUE(app.click(QStringLiteral("Abmelden"), kButton));
    ASSERT_TRUE(app.waitFor(QStringLiteral("Mit E-Mail anmelden"), kButton)) << app.output().toStdString();
    app.screenshot(QStringLiteral("7-signed-out"));
    ASSERT_TRUE(talvo::e2e::signInThroughScreens(app, account, QStringLiteral("8"))) << app.output().toStdString();
    EXPECT_TRUE(app.waitFor(kNoTakesSinceStart, kLabel));
    app.screenshot(QStringLiteral("9-signed-in-again"));
    EXPECT_TRUE(dictated) << "no take was made before signing out: the empty history proves less";
}
