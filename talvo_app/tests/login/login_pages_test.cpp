/*
 * Exercises the login screens as widgets: each test sets up the fixture's server and terms state,
 * builds a page through a factory lambda passed to show, then drives it with clicks, key presses
 * or direct bloc calls and checks visible labels, buttons, focus order, login state and alerts.
 * The fixture subclass adds two lookups that count only widgets visible within the window. Some
 * tests talk to a ScriptedPeer or to a server named by an environment variable. Several pass names
 * to saveScreenshot after reaching a state. Setup order matters, because the settings bloc is
 * created and drained before any page is shown.
 */
#include "talvo_app/pages/login_overview/login_overview_page.h"
#include "talvo_app/pages/sign_in_email/sign_in_email_page.h"
#include "talvo_app/pages/sign_up_email/sign_up_email_page.h"
#include "talvo_app/widgets/login/login_form_fields.h"
#include "talvo_app/widgets/login/progress_button.h"
#include "talvo_app/widgets/login/tappable_text_span.h"
#include "talvo_app/widgets/login/unencrypted_connection_warning.h"

#include "../support/find_widget.h"
#include "../support/login_fixture.h"
#include "../support/tab_walk.h"
#include "scripted_peer.h"

#include "orvel_components/base/other/alert.h"
#include "orvel_components/base/tiles/tile.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

using namespace talvo;
using orvel::testing::await;
using orvel::testing::drainEvents;
using orvel::testing::runUntil;

namespace {

// Fixture whose helpers inspect only widgets that are visible relative to the window, so labels or
// buttons on hidden pages never count.
class LoginPagesTest : public talvo::testing::LoginFixture {
protected:
    // Substring match, so a longer label containing the text also passes; returns false when no
    // visible label matches, including when there are no labels.
    bool hasText(const QString& text) {
        for (auto label : talvo::testing::findWidgets<QLabel>(window.get())) {
            if (label->isVisibleTo(window.get()) && label->text().contains(text)) {
                return true;
            }
        }
        return false;
    }
    // Collects visible button labels in the order findWidgets returns them; tests compare the
    // result as an exact list, so both the set and that order are checked.
    QStringList buttonLabels() {
        QStringList labels;
        for (auto button : talvo::testing::findWidgets<orvel::Button>(window.get())) {
            if (button->isVisibleTo(window.get())) {
                labels << button->label();
            }
        }
        return labels;
    }
};

} // namespace

TEST_F(LoginPagesTest, TermsAreShownUntilAcceptedAndStayAcceptedAfterARestart) {
    // One in-memory store is shared by both settings blocs below, so the second bloc reads what
    // the first one saved, as it would after a restart.
    auto store = std::make_shared<orvel::testing::MemoryKeyValueStore>();
    appCore->appSettingsBloc = AppSettingsBloc::create(store);
    // Lets the new bloc finish loading before the page reads the settings.
    drainEvents();
    auto page = show([](QWidget* context) { return new LoginOverviewPage(context); });
    // The terms page appears asynchronously, so the test waits for it instead of checking right
    // away.
    ASSERT_TRUE(runUntil([&] { return talvo::testing::findWidget<AcceptTermsPage>(page) != nullptr; }));
    EXPECT_TRUE(hasText(QStringLiteral("Willkommen bei Talvo")));
    EXPECT_TRUE(hasText(AcceptTermsPage::prompt()));
    // An exact one-element list proves that Akzeptieren is the only visible button.
    EXPECT_EQ(buttonLabels(), QStringList{QStringLiteral("Akzeptieren")}) << "no other way forward";
    saveScreenshot(QStringLiteral("login-terms-light"));

    click(buttonLabelled(QStringLiteral("Akzeptieren")));
    ASSERT_TRUE(runUntil([&] { return talvo::testing::findWidget<LoginOverviewContent>(page) != nullptr; }));

    // A restart reads the stored record: the overview, not the terms.
    appCore->appSettingsBloc = AppSettingsBloc::create(store);
    // Waits until the fresh bloc has loaded acceptedAppTerms as true from the store; showing the
    // page earlier would test the bloc's default instead of the stored record.
    ASSERT_TRUE(runUntil([&] { return appCore->appSettingsBloc->appSettings().value()->acceptedAppTerms; }));
    auto restarted = show([](QWidget* context) { return new LoginOverviewPage(context); });
    EXPECT_NE(talvo::testing::findWidget<LoginOverviewContent>(restarted), nullptr);
    EXPECT_EQ(talvo::testing::findWidget<AcceptTermsPage>(restarted), nullptr);
}

TEST_F(LoginPagesTest, PresetServerOffersSingleSignOnAboveEmail) {
    usePreset();
    // Terms are accepted before show so the page opens on its content rather than on the terms.
    acceptTerms();
    auto page = show([](QWidget* context) { return new LoginOverviewPage(context); });
    auto content = talvo::testing::findWidget<LoginOverviewContent>(page);
    ASSERT_NE(content, nullptr);
    // The card title is the fixed prefix followed by the preset's name.
    EXPECT_EQ(content->serverCard()->titleLabel()->text(), QStringLiteral("Instanz: ") + ServerPresets::velmar().name);
    // Order is checked: single sign-on first, then email, then account creation.
    EXPECT_EQ(buttonLabels(),
              (QStringList{QStringLiteral("Mit ZRB-SSO anmelden"), QStringLiteral("Mit E-Mail anmelden"),
                           QStringLiteral("Neues Konto erstellen")}));
    const auto frames = talvo::testing::findWidgets<QFrame>(page);
    // A divider is recognised as any QFrame whose shape is a horizontal line.
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](QFrame* f) { return f->frameShape() == QFrame::HLine; }))
        << "a divider below the single sign-on button";
    EXPECT_EQ(talvo::testing::findWidget<UnencryptedConnectionWarning>(page), nullptr) << "the preset is on this machine";
    saveScreenshot(QStringLiteral("login-overview-light"));
}

TEST_F(LoginPagesTest, CustomServerCardShowsItsKeyAndAddressAndHasNoSingleSignOn) {
    useServer(QStringLiteral("https://talvo.example.org/api"));
    acceptTerms();
    auto page = show([](QWidget* context) { return new LoginOverviewPage(context); });
    auto content = talvo::testing::findWidget<LoginOverviewContent>(page);
    ASSERT_NE(content, nullptr);
    // A custom server is titled with the literal custom label rather than a preset name.
    EXPECT_EQ(content->serverCard()->titleLabel()->text(), QStringLiteral("Instanz: Benutzerdefiniert (custom)"));
    EXPECT_TRUE(hasText(QStringLiteral("URL: https://talvo.example.org/api")));
    EXPECT_EQ(buttonLabels(),
              (QStringList{QStringLiteral("Mit E-Mail anmelden"), QStringLiteral("Neues Konto erstellen")}));
    // Every QFrame on the page is checked, so not a single horizontal line may exist.
    for (auto line : talvo::testing::findWidgets<QFrame>(page)) {
        EXPECT_NE(line->frameShape(), QFrame::HLine) << "no divider without single sign-on";
    }
}

TEST(UnencryptedConnection, OnlyPlainHttpToAnotherMachineIsWarnedAbout) {
    const struct {
        const char* url;
        bool warned;
    } cases[] = {
        {"http://talvo.lan/api", true},       {"http://10.0.0.5:8765", true},
        {"HTTP://Talvo.Example.org", true},   {"https://talvo.example.org/api", false},
        {"http://127.0.0.1:8765", false},     {"http://localhost:8765", false},
        {"http://[::1]:8765", false},         {"http://127.10.0.1", false},
    };
    for (const auto& c : cases) {
        // The URL is streamed into the failure message so a failing row can be identified.
        EXPECT_EQ(sendsInClearText(QString::fromLatin1(c.url)), c.warned) << c.url;
    }
}

TEST_F(LoginPagesTest, PlainHttpServerIsWarnedAboutBeforeAnyPasswordIsTyped) {
    useServer(QStringLiteral("http://talvo.lan/api"));
    acceptTerms();
    show([](QWidget* context) { return new LoginOverviewPage(context); });
    EXPECT_NE(talvo::testing::findWidget<UnencryptedConnectionWarning>(window.get()), nullptr);
    // Matches a substring of the warning text.
    EXPECT_TRUE(hasText(QStringLiteral("unverschlüsselt")));
    // Each email page is built in turn, and the warning is searched for in the whole window.
    for (auto page : std::vector<std::function<QWidget*(QWidget*)>>{
             [](QWidget* context) { return new SignInEmailPage(context); },
             [](QWidget* context) { return new SignUpEmailPage(context, {}); }}) {
        show(page);
        EXPECT_NE(talvo::testing::findWidget<UnencryptedConnectionWarning>(window.get()), nullptr);
    }
    saveScreenshot(QStringLiteral("login-sign-up-unencrypted-light"));
}

TEST_F(LoginPagesTest, OverviewRoutesAndTheEmailPagesLeadBack) {
    acceptTerms();
    show([](QWidget* context) { return new LoginOverviewPage(context); });
    click(buttonLabelled(QStringLiteral("Mit E-Mail anmelden")));
    // Clicking a route button changes the login state at once; no event loop wait is needed.
    EXPECT_EQ(loginState(), LoginState::signInEmail);
    click(buttonLabelled(QStringLiteral("Neues Konto erstellen")));
    EXPECT_EQ(loginState(), LoginState::signUpEmail);
    click(tappableWithTooltip(QStringLiteral("Einstellungen")));
    EXPECT_EQ(loginState(), LoginState::settings);

    // The factory builds a SignInEmailPage, so the cast from show's result holds.
    auto signIn = static_cast<SignInEmailPage*>(show([](QWidget* context) { return new SignInEmailPage(context); }));
    EXPECT_EQ(signIn->page()->header()->titleLabel()->text(), QStringLiteral("Anmelden"));
    click(signIn->page()->header()->backButton());
    EXPECT_EQ(loginState(), LoginState::overview);
    // Leaves the overview through the bloc so the brand button check below starts from another
    // state; otherwise ending on overview would prove nothing.
    loginCore->loginNavigationBloc->changeState(LoginState::signInEmail);
    EXPECT_EQ(signIn->header()->brandButton()->tooltipText(), QStringLiteral("Zur Startseite"));
    click(signIn->header()->brandButton());
    EXPECT_EQ(loginState(), LoginState::overview);
}

TEST_F(LoginPagesTest, TypedEmailIsStillThereOnTheNextVisitAndTheEyeShowsThePassword) {
    auto page = static_cast<SignInEmailPage*>(show([](QWidget* context) { return new SignInEmailPage(context); }));
    QTest::keyClicks(page->emailField()->field()->lineEdit(), QStringLiteral("ada@example.org"));
    QTest::keyClicks(page->passwordField()->field()->lineEdit(), QStringLiteral("geheim123"));
    auto field = page->passwordField();
    // The password starts hidden.
    EXPECT_EQ(field->field()->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->eyeButton()->tooltipText(), QStringLiteral("Passwort anzeigen"));
    click(field->eyeButton());
    // Waits for the echo mode change rather than expecting it in the same turn as the click.
    ASSERT_TRUE(runUntil([&] { return field->field()->lineEdit()->echoMode() == QLineEdit::Normal; }));
    EXPECT_EQ(field->eyeButton()->tooltipText(), QStringLiteral("Passwort ausblenden"));

    // A fresh page instance still shows the typed email, so the value outlives the widget that
    // took it.
    auto again = static_cast<SignInEmailPage*>(show([](QWidget* context) { return new SignInEmailPage(context); }));
    EXPECT_EQ(again->emailField()->field()->text(), QStringLiteral("ada@example.org"));

    auto signUp = static_cast<SignUpEmailPage*>(show([](QWidget* context) { return new SignUpEmailPage(context, {}); }));
    EXPECT_EQ(signUp->passwordField()->eyeButton()->tooltipText(), QStringLiteral("Passwort anzeigen"));
    // Pushes false into the sign-up bloc's obscurePassword stream directly; the page's eye tooltip
    // follows the stream, showing that state flows from bloc to widget.
    loginCore->signUpEmailBloc->obscurePassword().add(false);
    // The sign-up page uses verbergen, while the sign-in page uses ausblenden.
    ASSERT_TRUE(runUntil([&] { return signUp->passwordField()->eyeButton()->tooltipText() == QStringLiteral("Passwort verbergen"); }));
}

TEST_F(LoginPagesTest, LegalLinksOpenTheTermsAndThePrivacyPolicy) {
    QStringList opened;
    // The two callbacks are positional: the first opens the terms, the second the privacy policy.
    LegalPageOpeners legal{[&](QWidget*) { opened << QStringLiteral("tos"); },
                           [&](QWidget*) { opened << QStringLiteral("privacy"); }};
    auto page = static_cast<SignUpEmailPage*>(show([&](QWidget* context) { return new SignUpEmailPage(context, legal); }));
    // Joining every span's text must give the whole sentence, so the links are parts of one
    // sentence, not separate labels.
    const auto& spans = page->legalText()->spans();
    QString sentence;
    for (const auto& span : spans) {
        sentence += span.text;
    }
    EXPECT_EQ(sentence,
              QStringLiteral("Mit der Registrierung stimmen Sie unseren Nutzungsbedingungen und unserer "
                             "Datenschutzerklärung zu."));
    // Spans 1 and 3 are the links. Span 0 is plain text, so activating it adds nothing, and the
    // expected list has exactly two entries in activation order.
    page->legalText()->activate(1);
    page->legalText()->activate(3);
    page->legalText()->activate(0);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("tos"), QStringLiteral("privacy")}));
}

TEST_F(LoginPagesTest, EmptyFormShowsTheErrorAlertWithoutAsking) {
    auto page = static_cast<SignInEmailPage*>(show([](QWidget* context) { return new SignInEmailPage(context); }));
    // Clicks sign-in with both fields empty.
    click(page->signInButton()->button());
    ASSERT_TRUE(runUntil([&] { return talvo::testing::findWidget<orvel::Alert>(window.get()) != nullptr; }));
    EXPECT_TRUE(hasText(LoginErrorAlert::title()));
    // The alert body is the string for the empty email or password error.
    EXPECT_TRUE(hasText(orvel::loginErrorToString(orvel::EmptyEmailOrPasswordLoginError{})));
}

// Typos are shown at their field and nothing is sent.
TEST_F(LoginPagesTest, FieldProblemsShowAtTheFieldBeforeAnythingIsSent) {
    // Every request is answered with a default ScriptedAnswer and recorded, so peer.requests()
    // shows whether anything was sent.
    orvel::testing::ScriptedPeer peer([](const auto&) { return orvel::testing::ScriptedAnswer{}; });
    useServer(peer.url().toString());
    auto page = static_cast<SignUpEmailPage*>(
        show([](QWidget* context) { return new SignUpEmailPage(context, {}); }));
    QTest::keyClicks(page->nameField()->field()->lineEdit(), QStringLiteral("Ann"));
    // The email has no @ sign, and the password below is four characters long.
    QTest::keyClicks(page->emailField()->field()->lineEdit(), QStringLiteral("ann.example.org"));
    QTest::keyClicks(page->passwordField()->field()->lineEdit(), QStringLiteral("kurz"));
    click(page->signUpButton()->button());
    // Processes the pending events before checking, so the checks see the result of the click.
    drainEvents();
    // Gives an empty string when the field has no problem label or the label is hidden, so a
    // hidden message compares unequal to the expected text.
    const auto problemUnder = [&](QWidget* field) {
        auto label = talvo::testing::findWidget<FieldProblemLabel>(field);
        return label && label->isVisibleTo(window.get()) ? label->text() : QString();
    };
    // Expects the same message that emailFieldProblem gives for the input x.
    EXPECT_EQ(problemUnder(page->emailField()), orvel::emailFieldProblem(QStringLiteral("x")));
    EXPECT_EQ(problemUnder(page->passwordField()),
              orvel::loginErrorToString(orvel::PasswordTooShortLoginError{}));
    EXPECT_EQ(talvo::testing::findWidget<orvel::Alert>(window.get()), nullptr);
    // No request reached the peer, so validation stopped the sign-up locally.
    EXPECT_TRUE(peer.requests().isEmpty());
    saveScreenshot(QStringLiteral("login-sign-up-field-problems-light"));
}

// On a small window the error under the form is scrolled to, and it says what happened in plain words.
TEST_F(LoginPagesTest, ErrorAlertIsScrolledIntoViewAndNamesTheUnreachableServer) {
    QString closed;
    {
        // The peer is destroyed at the end of this block, leaving only its URL with no listener
        // behind it; the test relies on this to get the unreachable-server error.
        orvel::testing::ScriptedPeer gone([](const auto&) { return orvel::testing::ScriptedAnswer{}; });
        closed = gone.url().toString();
    }
    useServer(closed);
    auto page = static_cast<SignInEmailPage*>(
        show([](QWidget* context) { return new SignInEmailPage(context); }, QSize(450, 260)));
    QTest::keyClicks(page->emailField()->field()->lineEdit(), QStringLiteral("ann@example.org"));
    QTest::keyClicks(page->passwordField()->field()->lineEdit(), QStringLiteral("geheim-geheim"));
    click(page->signInButton()->button());
    orvel::Alert* alert = nullptr;
    // The lambda also stores the found alert for the checks below; the wait allows up to 20
    // seconds for the connection to fail.
    ASSERT_TRUE(
        runUntil([&] { return (alert = talvo::testing::findWidget<orvel::Alert>(window.get())) != nullptr; },
                 std::chrono::seconds(20)));
    auto scroll = talvo::testing::findWidget<QScrollArea>(page);
    ASSERT_NE(scroll, nullptr);
    // Maps the alert's top-left corner into viewport coordinates and requires its whole rectangle
    // inside. For example, an alert mapped to y=180 with height 40 in a 200-tall viewport reaches
    // 220 and fails.
    const auto inView = [&] {
        const QRect where(alert->mapTo(scroll->viewport(), QPoint(0, 0)), alert->size());
        return scroll->viewport()->rect().contains(where);
    };
    EXPECT_TRUE(runUntil(inView)) << "the alert is below the visible part of the form";
    EXPECT_TRUE(hasText(QStringLiteral("Server nicht erreichbar. Bitte Adresse und Verbindung prüfen.")));
    // The shown address is the server URL with its path removed, that is, scheme, host and port.
    EXPECT_TRUE(hasText(QUrl(closed).adjusted(QUrl::RemovePath).toString()));
    // The system's raw error wording must not reach the user.
    EXPECT_FALSE(hasText(QStringLiteral("Connection refused")));
    saveScreenshot(QStringLiteral("login-sign-in-unreachable-light"));
}

// The keyboard starts in the first field and Tab follows the form, then the header, and comes back:
// every stop a named control, none a container.
TEST_F(LoginPagesTest, TabWalkFollowsEachFormFromItsFirstField) {
    // The header, then the page's back button, in reading order.
    const QStringList header{QStringLiteral("Talvo"), QStringLiteral("Einstellungen"),
                             QStringLiteral("Minimieren"), QStringLiteral("Schließen"),
                             QStringLiteral("Zurück")};
    // The sign-up legal sentence is one label, so its text names three consecutive Tab stops.
    const QString legalLine = QStringLiteral(
        "Mit der Registrierung stimmen Sie unseren Nutzungsbedingungen und unserer Datenschutzerklärung zu.");
    // Each entry pairs a page factory with its expected focus names: the form, then the header,
    // then back to the first field, which proves that the walk wraps around.
    const std::vector<std::pair<std::function<QWidget*(QWidget*)>, QStringList>> screens{
        {[](QWidget* context) { return new SignInEmailPage(context); },
         QStringList{QStringLiteral("Email"), QStringLiteral("Passwort"), QStringLiteral("Passwort anzeigen"),
                     QStringLiteral("Anmelden"), QStringLiteral("Passwort vergessen?")} +
             header + QStringList{QStringLiteral("Email")}},
        // The legal line is one label: Tab stops on it, then on each of its two links, then goes on to the
        // button below it.
        {[](QWidget* context) { return new SignUpEmailPage(context, {}); },
         QStringList{QStringLiteral("Ihr Name"), QStringLiteral("Email"), QStringLiteral("Passwort"),
                     QStringLiteral("Passwort anzeigen"), legalLine, legalLine, legalLine,
                     QStringLiteral("Registrieren")} +
             header + QStringList{QStringLiteral("Ihr Name")}},
    };
    for (const auto& [build, intended] : screens) {
        SCOPED_TRACE(intended.first().toStdString());
        show(build);
        // Focus lands on the first field asynchronously after show, so the test waits for it.
        ASSERT_TRUE(runUntil([&] { return talvo::testing::focusedName() == intended.first(); }))
            << "the first field has the focus on open: " << talvo::testing::focusedName().toStdString();
        // One less press than there are names, because the first name is the focus before any Tab.
        // For example, sign-in lists 11 names and takes 10 presses.
        EXPECT_EQ(talvo::testing::tabWalk(window.get(), int(intended.size()) - 1), intended);
    }
}

// Against the local server of the test services.
TEST_F(LoginPagesTest, WrongPasswordAtTheServerShowsItsErrorAndOneClickIsOneAttempt) {
    const QString server = qEnvironmentVariable("TALVO_LOCAL_SERVER_URL");
    // Without the variable there is no server to use, so the test is skipped instead of failing.
    if (server.isEmpty()) {
        GTEST_SKIP() << "TALVO_LOCAL_SERVER_URL is not set (scripts/test starts the local server)";
    }
    useServer(server);
    auto page = static_cast<SignInEmailPage*>(show([](QWidget* context) { return new SignInEmailPage(context); }));
    QTest::keyClicks(page->emailField()->field()->lineEdit(), QStringLiteral("nobody-11a@example.org"));
    QTest::keyClicks(page->passwordField()->field()->lineEdit(), QStringLiteral("falsch-falsch"));
    // Adding a bool adds 1 for each true and 0 for each false, so this counts how many times
    // loading started.
    int loadingStarts = 0;
    // The subscription is kept in a local for the rest of the test.
    auto counting = loginCore->signInEmailBloc->isLoading().listen([&](const bool& loading) { loadingStarts += loading; });
    // Pressed again and Enter before the answer: still one attempt.
    click(page->signInButton()->button());
    // A second click and an Enter press are sent before any answer arrives.
    click(page->signInButton()->button());
    QTest::keyClick(page->passwordField()->field()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return talvo::testing::findWidget<orvel::Alert>(window.get()) != nullptr; }, std::chrono::seconds(20)));
    // Waits until the button's loading state ends after the error.
    EXPECT_TRUE(runUntil([&] { return !page->signInButton()->isLoading(); }));
    // Exactly one true emission means the three triggers produced one sign-in attempt.
    EXPECT_EQ(loadingStarts, 1);
    EXPECT_TRUE(hasText(LoginErrorAlert::title()));
    saveScreenshot(QStringLiteral("login-sign-in-error-light"));
}

TEST_F(LoginPagesTest, EveryLoginScreenInBothThemes) {
    // A plain http server so that screens showing the unencrypted warning include it in both
    // themes.
    useServer(QStringLiteral("http://talvo.lan/api"));
    const std::vector<std::pair<QString, std::function<QWidget*(QWidget*)>>> screens{
        {QStringLiteral("overview"), [](QWidget* context) { return new LoginOverviewContent(context); }},
        {QStringLiteral("terms"), [](QWidget* context) { return new AcceptTermsPage(context); }},
        {QStringLiteral("sign-in"), [](QWidget* context) { return new SignInEmailPage(context); }},
        {QStringLiteral("sign-up"), [](QWidget* context) { return new SignUpEmailPage(context, {}); }},
    };
    for (const auto& [name, build] : screens) {
        // Index 0 holds the light-theme sample and index 1 the dark one.
        QColor backgrounds[2];
        for (auto brightness : {orvel::Brightness::light, orvel::Brightness::dark}) {
            show(build, QSize(450, 600), brightness);
            const bool light = brightness == orvel::Brightness::light;
            saveScreenshot(QStringLiteral("login-") + name + (light ? QStringLiteral("-light") : QStringLiteral("-dark")));
            // Samples pixel (2, 300) near the left edge, halfway down the 450×600 window, as the
            // page background.
            backgrounds[light ? 0 : 1] = window->grab().toImage().pixelColor(2, 300);
        }
        // QColor lightness runs from 0 to 255, so 128 splits light from dark.
        EXPECT_GT(backgrounds[0].lightness(), 128) << name.toStdString();
        EXPECT_LT(backgrounds[1].lightness(), 128) << name.toStdString();
    }
}
