// Account, feedback and the signed-in settings against the local server (TALVO_LOCAL_SERVER_URL) with
// the session in the test keyring.
#include "../support/tab_walk.h"
#include "keyring_fixture.h"
#include "orvel_testing/memory_key_value_store.h"
#include "screen_fixture.h"
#include "scripted_peer.h"

#include "talvo_app/blocs/navigation_bloc.h"
#include "talvo_app/pages/account/account_page.h"
#include "talvo_app/pages/account/account_tile.h"
#include "talvo_app/pages/feedback/feedback_page.h"
#include "talvo_app/pages/settings/settings_page.h"

#include "orvel_auth/auth_session_store.h"
#include "orvel_auth/orvel_auth_bloc.h"
#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/other/progress_indicator.h"
#include "orvel_components/base/other/styled_textfield.h"
#include "orvel_components/base/toasts/toast_builder.h"
#include "orvel_components/base/toasts/toast_runner.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/store/key_value_store/preferences_key_value_store.h"
#include "talvo_frame/desktop_container.h"
#include "talvo_app/widgets/frame/authenticated_desktop_container.h"
#include "talvo_app/widgets/frame/authenticated_desktop_header.h"
#include "talvo_server/talvo_backend_bloc.h"
#include "talvo_server/user_bloc.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QUuid>
#include <QVBoxLayout>

using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::drainEvents;
using orvel::testing::runUntil;

namespace {

// Empty when the variable is not set, and SetUp skips on that.
QString serverUrl() { return qEnvironmentVariable("TALVO_LOCAL_SERVER_URL"); }

orvel::Button* buttonLabelled(QWidget* root, const QString& label) {
    // Returns the first visible button whose label matches exactly, or nullptr.
    for (auto button : root->findChildren<orvel::Button*>()) {
        if (button->label() == label && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

bool toastShown(const QString& title) {
    // Searches every toast recorded since SetUp cleared the recorder, not just the last one.
    for (const auto& toast : orvel::ToastRecorder::shown()) {
        if (toast.title == title) {
            return true;
        }
    }
    return false;
}

std::optional<orvel::ToastRequest> lastToast() {
    const auto& shown = orvel::ToastRecorder::shown();
    // nullopt when no toast was shown. The tests dereference it only after a toast has been seen.
    return shown.empty() ? std::nullopt : std::optional(shown.back());
}

// A signed-up user of the local server, the signed-in blocs and a window with their providers.
class SignedInScreens : public orvel::testing::KeyringTest {
protected:
    void SetUp() override {
        // The skip comes before KeyringTest::SetUp, so `auth` stays null and TearDown then leaves
        // the base teardown out as well.
        if (serverUrl().isEmpty()) {
            GTEST_SKIP() << "TALVO_LOCAL_SERVER_URL is not set (scripts/test starts the local server)";
        }
        KeyringTest::SetUp();
        // Toasts left from an earlier test would otherwise satisfy toastShown().
        orvel::ToastRecorder::clear();
        // Every other uncaught error is collected in `uncaught`, and several tests require the
        // list to be empty at their end.
        orvel::setUncaughtErrorHandler([this](std::exception_ptr e) {
            // Without the native plugin the device bloc cannot watch devices; that is not what these tests are about.
            const QString text = orvel::errorText(e);
            if (!text.contains(QStringLiteral("usb_hid"))) {
                uncaught << text;
            }
        });
        // The auth bloc keeps its session in the keyring store that KeyringTest provides, which
        // the sign-out test reads back.
        auth = orvel::OrvelAuthBloc::create(QUrl(serverUrl() + QStringLiteral("/auth")), store);
        // Waits until the session subject holds a value, even an empty session, so the sign-up
        // starts from a settled state.
        ASSERT_TRUE(runUntil([&] { return auth->apiController()->sessionSubject().value().has_value(); }));
        // A 12-character UUID suffix gives each test its own new account on the shared server.
        email = QStringLiteral("account-%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        const auto result = await(auth->loginController()->signUpWithEmail(email, QStringLiteral("Erika Muster"),
                                                                          QStringLiteral("correct horse 1")));
        ASSERT_TRUE(result.isSuccessful());
        backend = await(TalvoBackendBloc::create(auth, ServerConfig::custom(serverUrl())));
        // A preferences store under a unique name, so no test reads settings that another test or
        // run wrote.
        settings = AppSettingsBloc::create(std::make_shared<orvel::PreferencesKeyValueStore>(
            QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::Id128)));
        navigation = NavigationBloc::create(settings);
        // Every test starts in the light theme and German. The expected texts below are German.
        app = std::make_unique<orvel::App>(orvel::Brightness::light, QLocale(QLocale::German), nullptr);
        // 450 x 600 is the window's designed size.
        app->resize(450, 600);
        // Parks the mouse pointer far outside the window, so no control starts under it.
        QCursor::setPos(QPoint(5000, 5000));
    }
    void TearDown() override {
        // The window goes first and its deferred deletions run before the error handler is
        // removed, so errors raised while it closes are still collected.
        app.reset();
        drainEvents();
        orvel::setUncaughtErrorHandler(nullptr);
        // `auth` is set only when SetUp got past the skip and the keyring setup.
        if (auth) {
            KeyringTest::TearDown();
        }
    }
    // Builds the providers (with the user bloc made now, so its first load starts now) and returns the
    // widget to build pages in.
    QWidget* screens() {
        dictation.make(settings, backend);
        // Last, so nothing waits on the event loop before a page is built while the user still loads.
        user = UserBloc::create(backend);
        // A holder with a zero-margin column layout. show() adds each page to it.
        holder = new QWidget;
        new QVBoxLayout(holder);
        holder->layout()->setContentsMargins(0, 0, 0, 0);
        // The providers wrap the holder, so pages built with it as parent find every bloc that
        // this fixture makes.
        app->setHome(orvel::MultiBlocProvider::build({orvel::BlocDefiner(settings), orvel::BlocDefiner(auth),
                                                      orvel::BlocDefiner(backend), orvel::BlocDefiner(navigation),
                                                      orvel::BlocDefiner(user), orvel::BlocDefiner(dictation.bloc),
                                                      orvel::BlocDefiner(dictation.hid)},
                                                     holder));
        return holder;
    }
    template <typename Page>
    Page* show(Page* page) {
        // Adds the page under the providers, shows the window and makes it active so focus and
        // clicks reach it. The drain lets the first layout run before the caller checks anything.
        holder->layout()->addWidget(page);
        app->show();
        QApplication::setActiveWindow(app.get());
        drainEvents();
        return page;
    }
    // True once both the user and the user's settings hold values.
    bool userLoaded() { return user->user().value() && user->settings().value(); }

    std::shared_ptr<orvel::OrvelAuthBloc> auth;
    std::shared_ptr<TalvoBackendBloc> backend;
    std::shared_ptr<AppSettingsBloc> settings;
    std::shared_ptr<NavigationBloc> navigation;
    std::shared_ptr<UserBloc> user;
    DictationParts dictation;
    std::unique_ptr<orvel::App> app;
    QWidget* holder = nullptr;
    QString email;
    QStringList uncaught;
};

} // namespace

TEST_F(SignedInScreens, AccountPageShowsUserAndSessionRefreshesAndSignsOut) {
    QWidget* parent = screens();
    // Opened while the user is still loading: the progress first, then the cards on the same page.
    auto loading = new AccountPage(parent);
    EXPECT_NE(loading->findChild<orvel::ProgressIndicator*>(), nullptr);
    auto page = show(loading);
    ASSERT_TRUE(runUntil([&] { return showsText(page, email); }));
    EXPECT_TRUE(showsText(page, QStringLiteral("Erika Muster")));
    // Dereferenced without a check, because the sign-up in SetUp left a session.
    const orvel::AuthSession session = *auth->apiController()->currentSession();
    EXPECT_TRUE(showsText(page, session.id));
    EXPECT_TRUE(showsText(page, standardDateTimeText(session.expiresAt)));
    // The header title comes from the page's desktop container, not from the page body.
    EXPECT_EQ(findOne<AuthenticatedDesktopContainer>(page)->page()->header()->titleLabel()->text(), QStringLiteral("Account"));
    screenshot(app.get(), QStringLiteral("account-light"));
    // The page is rebuilt after the theme change so the dark screenshot shows a freshly loaded
    // page.
    app->setBrightness(orvel::Brightness::dark);
    delete page;
    page = show(new AccountPage(parent));
    ASSERT_TRUE(runUntil([&] { return showsText(page, email); }));
    screenshot(app.get(), QStringLiteral("account-dark"));

    // Takes the last tappable in the header. The tooltip check that follows makes a change in
    // header order fail here rather than click the wrong control.
    auto refresh = findOne<AuthenticatedDesktopContainer>(page)->page()->header()->findChildren<orvel::Tappable*>().last();
    EXPECT_EQ(refresh->tooltipText(), QStringLiteral("Aktualisieren"));
    click(refresh);
    ASSERT_TRUE(runUntil([&] { return toastShown(AccountPage::refreshedText()); }));
    // The refresh confirmation closes itself after one second and is only informational.
    EXPECT_EQ(lastToast()->autoClose, std::chrono::milliseconds(1000));
    EXPECT_EQ(lastToast()->type, orvel::ToastType::info);

    // The page has no confirmation step, so the click alone must end the session.
    click(buttonLabelled(page, QStringLiteral("Abmelden")));
    // The outer optional holds the loaded state and the inner value the session. A loaded but
    // empty session means signed out.
    ASSERT_TRUE(runUntil([&] {
        const auto value = auth->apiController()->sessionSubject().value();
        return value && !value->value;
    })) << "signed out at once, without confirmation";
    EXPECT_FALSE(await(store->getString(orvel::AuthSessionStore::storageKey)).has_value()) << "the keyring entry is gone";
    EXPECT_TRUE(uncaught.isEmpty()) << uncaught.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SignedInScreens, SignedInSettingsShowAccountAndConsentAndTheConsentGoesToTheServer) {
    QWidget* parent = screens();
    auto page = show(SettingsPage::signedIn(parent));
    QStringList titles;
    // The sections are compared in order, so the seven titles must appear exactly in this
    // sequence.
    for (SettingsSection* section : page->sections()) {
        titles << section->title();
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Account"), QStringLiteral("App"), QStringLiteral("Desktop"), QStringLiteral("Diktieren"),
                                   QStringLiteral("Datenschutz"), QStringLiteral("Weiteres"), QStringLiteral("Updates")}));
    ASSERT_TRUE(runUntil([&] { return showsText(page, QStringLiteral("Erika Muster")) && userLoaded(); }));
    // The address is longer than a 450-wide window leaves it: shown whole or cut with an ellipsis.
    bool addressShown = false;
    // The tile may hold several elided labels. It passes if any one of them carries the address,
    // either whole or shortened to end in an ellipsis (U+2026).
    for (ElidedLabel* label : findAll<ElidedLabel>(findOne<AccountTile>(page), true)) {
        addressShown |= label->fullText() == email &&
                        (label->text() == email || label->text().endsWith(QChar(0x2026)));
    }
    EXPECT_TRUE(addressShown);
    const QString consent = QStringLiteral("Automatische Nutzung für Qualitätsverbesserung");
    // The consent tile exists only once the user's settings have come from the server.
    ASSERT_TRUE(runUntil([&] { return tileTitled(page, consent) != nullptr; }));
    // The cast relies on the consent tile being a switch tile.
    EXPECT_FALSE(static_cast<orvel::SwitchTile*>(tileTitled(page, consent))->value()) << "a new account has not consented";
    screenshot(app.get(), QStringLiteral("settings-signed-in-light"));
    app->setBrightness(orvel::Brightness::dark);
    delete page;
    page = show(SettingsPage::signedIn(parent));
    ASSERT_TRUE(runUntil([&] { return tileTitled(page, consent) != nullptr; }));
    screenshot(app.get(), QStringLiteral("settings-signed-in-dark"));

    click(tileTitled(page, consent));
    // A click sends the change to the server. The generic success toast, closing after one second,
    // confirms the round trip.
    ASSERT_TRUE(runUntil([&] { return toastShown(orvel::ToastRunner::successText()); }));
    EXPECT_EQ(lastToast()->autoClose, std::chrono::milliseconds(1000));
    // Read again inside the wait, so the switch is checked on whatever tile shows the server's
    // answer.
    ASSERT_TRUE(runUntil([&] {
        auto tile = static_cast<orvel::SwitchTile*>(tileTitled(page, consent));
        return tile && tile->value();
    })) << "the switch shows the server's value";
    // What the server now holds, read without the screens.
    const auto stored = await(backend->client()->userV1GetUserSettingsGet());
    // A missing body fails here, before the field is read.
    ASSERT_TRUE(stored.body);
    EXPECT_TRUE(stored.body->useRecordingsForTraining);

    // The account tile leads to the account page.
    click(findOne<AccountTile>(page)->findChild<orvel::Tile*>());
    EXPECT_TRUE(std::holds_alternative<AccountNavigationState>(navigation->state().value()));
    // Back goes back, the brand button goes home.
    click(page->container()->header()->brandButton());
    EXPECT_TRUE(std::holds_alternative<HomeNavigationState>(navigation->state().value()));
    EXPECT_TRUE(uncaught.isEmpty()) << uncaught.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SignedInScreens, FeedbackIsSentAndThePageGoesBack) {
    QWidget* parent = screens();
    // Counts the page's back callback, which the page calls after sending.
    int backs = 0;
    auto page = show(new FeedbackPage(backend, [&] { ++backs; }, parent));
    // The button is looked up anew on each call instead of being kept.
    auto send = [&] { return buttonLabelled(page, QStringLiteral("Feedback senden")); };
    ASSERT_NE(send(), nullptr);
    EXPECT_FALSE(send()->isTapEnabled()) << "nothing typed";
    page->textField()->textEdit()->setPlainText(QStringLiteral("   \n  "));
    drainEvents();
    EXPECT_FALSE(send()->isTapEnabled()) << "only white space";
    // A trailing space stays in the text. Only text made entirely of white space keeps the button
    // disabled.
    page->textField()->textEdit()->setPlainText(QStringLiteral("Die Diktate kommen schnell an. "));
    // Waits, because the button need not be enabled in the same event-loop turn as the text
    // change.
    ASSERT_TRUE(runUntil([&] { return send() && send()->isTapEnabled(); }));
    screenshot(app.get(), QStringLiteral("feedback-light"));
    {
        app->setBrightness(orvel::Brightness::dark);
        auto dark = show(new FeedbackPage(backend, [] {}, parent));
        page->hide();
        screenshot(app.get(), QStringLiteral("feedback-dark"));
        delete dark;
        page->show();
        drainEvents();
    }
    click(send());
    // One back call after a successful send.
    ASSERT_TRUE(runUntil([&] { return backs == 1; }));
    EXPECT_TRUE(toastShown(FeedbackBloc::successText()));
    // A successful send uses the default toast duration, unlike the one-second refresh and consent
    // toasts.
    EXPECT_EQ(lastToast()->autoClose, orvel::kDefaultToastDuration);
    EXPECT_EQ(lastToast()->type, orvel::ToastType::success);
}

// The page fits the window's width at every size the window takes: 450 x 600 logical units, which a
// 100 dpi display shows as 392 x 523 pixels. Nothing scrolls sideways, nothing is cut off at the right.
TEST_F(SignedInScreens, FeedbackPageFitsTheWindowsWidth) {
    QWidget* parent = screens();
    // Each size gets a page of its own, built after the window is resized.
    for (const QSize size : {QSize(450, 600), QSize(392, 523)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        app->resize(size);
        auto page = show(new FeedbackPage(
            backend, [] {}, parent));
        page->textField()->textEdit()->setPlainText(QStringLiteral("Ein Gedanke."));
        drainEvents();
        auto scroll = findOne<QScrollArea>(page);
        ASSERT_NE(scroll, nullptr);
        // A maximum of 0 means the horizontal scroll bar has no range, so nothing can scroll
        // sideways.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
        // Checks every descendant that is visible within the page, converting its right edge to
        // viewport coordinates. The class name in the message names the control that sticks out.
        for (QWidget* shown : scroll->widget()->findChildren<QWidget*>()) {
            if (shown->isVisibleTo(page)) {
                const QRect inViewport(shown->mapTo(scroll->viewport(), QPoint(0, 0)), shown->size());
                EXPECT_LE(inViewport.right(), scroll->viewport()->width())
                    << shown->metaObject()->className();
            }
        }
        screenshot(app.get(), QStringLiteral("feedback-%1-light").arg(size.width()));
        // The page is deleted before the next size, so only one feedback page sits in the holder
        // at a time.
        delete page;
    }
}

TEST(FeedbackForm, SendsTheFormAsTypedAndReportsARefusal) {
    QList<QByteArray> bodies;
    // The first send gets a 500 answer, and the test sets 200 before the second. The peer's
    // handler reads `status` by reference at each request.
    int status = 500;
    orvel::testing::ScriptedPeer peer([&](const orvel::testing::RecordedRequest& request) {
        // Every request other than the feedback submission gets a 401, so only submissions are
        // recorded in `bodies`.
        if (!request.path().endsWith(QStringLiteral("submit_feedback"))) {
            return orvel::testing::ScriptedAnswer::json(401, "Unauthorized", "{}");
        }
        bodies << request.body;
        return orvel::testing::ScriptedAnswer::json(status, status == 200 ? "OK" : "Internal Server Error",
                                                    R"({"success":true,"message":"ok","feedback":{"id":"f1","category":"bug","rating":2,"feedback":"x","created_at":"2026-01-01T00:00:00Z"}})");
    });
    // An in-memory store instead of the keyring, since this test needs no real server.
    auto auth = orvel::OrvelAuthBloc::create(peer.url(QStringLiteral("/auth")), std::make_shared<orvel::testing::MemoryKeyValueStore>());
    ASSERT_TRUE(runUntil([&] { return auth->apiController()->sessionSubject().value().has_value(); }));
    // A session set directly, valid for one day, so no sign-up is needed and requests to the peer
    // are made as a signed-in user.
    await(auth->apiController()->setSession({QStringLiteral("sid"), QStringLiteral("tok"), QDateTime::currentDateTimeUtc().addDays(1)}));
    auto backend = await(TalvoBackendBloc::create(auth, ServerConfig::custom(peer.url().toString())));
    auto settings = AppSettingsBloc::create(std::make_shared<orvel::testing::MemoryKeyValueStore>());
    auto user = UserBloc::create(backend);
    orvel::App app(orvel::Brightness::light, QLocale(QLocale::German), nullptr);
    app.resize(450, 700);
    int backs = 0;
    auto holder = new QWidget;
    new QVBoxLayout(holder);
    // Only navigation and user are provided. The page receives the backend directly.
    app.setHome(orvel::MultiBlocProvider::build({orvel::BlocDefiner(NavigationBloc::create(settings)), orvel::BlocDefiner(user)}, holder));
    auto page = new FeedbackPage(backend, [&] { ++backs; }, holder);
    holder->layout()->addWidget(page);
    app.show();
    drainEvents();
    // Cleared after the page is shown, so only toasts caused by the sends below are counted.
    orvel::ToastRecorder::clear();

    // Untouched category and rating send "general" and 5; the text goes as typed.
    page->textField()->textEdit()->setPlainText(QStringLiteral("  Bitte mehr Tastenkürzel \n"));
    ASSERT_TRUE(runUntil([&] { return buttonLabelled(page, QStringLiteral("Feedback senden"))->isTapEnabled(); }));
    click(buttonLabelled(page, QStringLiteral("Feedback senden")));
    // Even on the 500 answer the page calls back, and exactly one request body was sent.
    ASSERT_TRUE(runUntil([&] { return backs == 1; })) << "the page goes back also after a failure";
    ASSERT_EQ(bodies.size(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(bodies[0]).object();
    EXPECT_EQ(sent.value(QStringLiteral("category")).toString(), QStringLiteral("general"));
    EXPECT_EQ(sent.value(QStringLiteral("rating")).toInt(), 5);
    // Leading and trailing spaces and the newline arrive unchanged, so the text is sent untrimmed.
    EXPECT_EQ(sent.value(QStringLiteral("feedback")).toString(), QStringLiteral("  Bitte mehr Tastenkürzel \n"));
    ASSERT_TRUE(lastToast());
    EXPECT_EQ(lastToast()->title, FeedbackBloc::failureText());
    EXPECT_EQ(lastToast()->subtitle, FeedbackBloc::failureSubtitle());
    // The failure toast carries a title and a subtitle and has no close delay.
    EXPECT_FALSE(lastToast()->autoClose.has_value()) << "the error stays until closed";

    // A chosen category and rating 2: buttons 1 and 2 filled, 3 to 5 outlined.
    status = 200;
    CategoryChip* bugChip = nullptr;
    // The chip is found by its accessible name. If several visible chips match, the last one wins.
    for (auto chip : findAll<CategoryChip>(page)) {
        if (chip->isVisible() && chip->accessibleName() == QStringLiteral("Fehler melden")) {
            bugChip = chip;
        }
    }
    EXPECT_FALSE(bugChip->isSelected());
    click(bugChip);
    // Searched again inside the wait instead of reusing bugChip.
    ASSERT_TRUE(runUntil([&] {
        for (auto chip : findAll<CategoryChip>(page)) {
            if (chip->isVisible() && chip->accessibleName() == QStringLiteral("Fehler melden")) {
                return chip->isSelected();
            }
        }
        return false;
    }));
    // Finds the visible rating button whose tooltip matches the text for n, or nullptr.
    auto ratingButton = [&](int n) -> RatingButton* {
        for (auto button : findAll<RatingButton>(page)) {
            if (button->isVisible() && button->tooltipText() == RatingButton::tooltipFor(n)) {
                return button;
            }
        }
        return nullptr;
    };
    click(ratingButton(2));
    // Waits for button 3 to show as outlined, which proves rating 2 was taken. Buttons 1 and 2
    // must then be filled and 5 outlined.
    ASSERT_TRUE(runUntil([&] { return ratingButton(3) && !ratingButton(3)->isFilled(); }));
    EXPECT_TRUE(ratingButton(1)->isFilled());
    EXPECT_TRUE(ratingButton(2)->isFilled());
    EXPECT_FALSE(ratingButton(5)->isFilled());
    // The tooltip texts use the singular for 1 and the plural for the other ratings.
    EXPECT_EQ(RatingButton::tooltipFor(1), QStringLiteral("1 Stern"));
    EXPECT_EQ(RatingButton::tooltipFor(4), QStringLiteral("4 Sterne"));
    click(buttonLabelled(page, QStringLiteral("Feedback senden")));
    ASSERT_TRUE(runUntil([&] { return backs == 2; }));
    // The chip labelled "Fehler melden" is sent as category "bug", together with the chosen rating
    // 2.
    const QJsonObject second = QJsonDocument::fromJson(bodies.last()).object();
    EXPECT_EQ(second.value(QStringLiteral("category")).toString(), QStringLiteral("bug"));
    EXPECT_EQ(second.value(QStringLiteral("rating")).toInt(), 2);
    // The 200 answer produces the success toast this time.
    EXPECT_EQ(lastToast()->title, FeedbackBloc::successText());
}

// Tab walks the feedback screen in reading order and comes back round; choosing a rating with the
// keyboard leaves the keyboard on it (the rating row is built anew with every choice).
TEST_F(SignedInScreens, TabWalkFollowsFeedbackAndKeepsTheChosenRating) {
    QWidget* parent = screens();
    auto feedback = show(new FeedbackPage(
        backend, [] {}, parent));
    feedback->textField()->textEdit()->setPlainText(QStringLiteral("Mehr davon."));
    ASSERT_TRUE(runUntil(
        [&] { return buttonLabelled(feedback, QStringLiteral("Feedback senden"))->isTapEnabled(); }));
    // The walk starts at the feedback text field, which is the list's first name.
    feedback->textField()->textEdit()->setFocus(Qt::TabFocusReason);
    const QStringList feedbackOrder{QStringLiteral("Ihr Feedback"),
                                    QStringLiteral("Feedback senden"),
                                    QStringLiteral("Talvo"),
                                    QStringLiteral("Feedback"),
                                    QStringLiteral("Account"),
                                    QStringLiteral("Einstellungen"),
                                    QStringLiteral("Minimieren"),
                                    QStringLiteral("Schließen"),
                                    QStringLiteral("Zurück"),
                                    QStringLiteral("Fehler melden"),
                                    QStringLiteral("Allgemeines Feedback"),
                                    QStringLiteral("Feature-Wunsch"),
                                    QStringLiteral("1 Stern"),
                                    QStringLiteral("2 Sterne"),
                                    QStringLiteral("3 Sterne"),
                                    QStringLiteral("4 Sterne"),
                                    QStringLiteral("5 Sterne"),
                                    QStringLiteral("Ihr Feedback")};
    // The list begins and ends on the text field, so the step count, one less than its 18 names,
    // must lead Tab all the way round and back to the start.
    EXPECT_EQ(talvo::testing::tabWalk(app.get(), int(feedbackOrder.size()) - 1)
                  .join(QLatin1Char('|'))
                  .toStdString(),
              feedbackOrder.join(QLatin1Char('|')).toStdString());
    QWidget* three = nullptr;
    // The last star whose accessible name matches is kept.
    for (auto star : findAll<RatingButton>(feedback, true)) {
        if (star->accessibleName() == QStringLiteral("3 Sterne")) {
            three = star;
        }
    }
    ASSERT_NE(three, nullptr);
    three->setFocus(Qt::TabFocusReason);
    // Space chooses rating 3. The wait then accepts any control named "3 Sterne" that holds the
    // focus afterwards.
    QTest::keyClick(three, Qt::Key_Space);
    ASSERT_TRUE(runUntil([&] { return talvo::testing::focusedName() == QStringLiteral("3 Sterne"); }))
        << talvo::testing::focusedName().toStdString();
    // Tab from the chosen rating must reach the next star, not the start of the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    drainEvents();
    EXPECT_EQ(talvo::testing::focusedName(), QStringLiteral("4 Sterne"));
}

// Tab follows the settings page top to bottom once the user has loaded: the header, then every tile in
// the order it is drawn (the account tile first, the microphone with its section, the consent in its
// own), and round again. Stops are named, none is a container or a tile already replaced.
TEST_F(SignedInScreens, TabWalkFollowsTheSettingsPageTopToBottom) {
    QWidget* parent = screens();
    auto page = show(SettingsPage::signedIn(parent));
    // The user and the settings must both have loaded so placeholder tiles are gone. The extra
    // drain lets the replaced tiles be removed.
    ASSERT_TRUE(runUntil([&] { return showsText(page, QStringLiteral("Erika Muster")) && userLoaded(); }));
    drainEvents();
    // Every Tab stop of the window as it is drawn, top to bottom and left to right within a row.
    QList<QWidget*> drawn;
    // A stop is a widget that takes Tab focus, is visible within the window and enabled, and has
    // no focus proxy, since a proxied widget passes its focus on to another control.
    for (QWidget* widget : app->findChildren<QWidget*>()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(app.get()) && widget->isEnabled() &&
            !widget->focusProxy()) {
            drawn << widget;
        }
    }
    const auto top = [&](QWidget* w) { return w->mapTo(app.get(), QPoint(0, 0)); };
    // Tops more than 8 pixels apart order by height, otherwise by x. For example, tops at y = 100
    // and y = 104 form one row ordered left to right, while y = 100 comes before y = 120. The
    // stable sort keeps equal tops in their found order.
    std::stable_sort(drawn.begin(), drawn.end(), [&](QWidget* a, QWidget* b) {
        const QPoint pa = top(a), pb = top(b);
        // One row: the tops are within a few pixels (controls of one row are centred on it).
        return std::abs(pa.y() - pb.y()) > 8 ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList intended;
    for (QWidget* widget : drawn) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        // A widget without an accessible interface adds an empty name, which the comparison then
        // shows as an unnamed stop.
        intended << (accessible ? accessible->text(QAccessible::Name) : QString());
    }
    // Fewer than 20 stops means the page did not finish building. The message lists the stops that
    // were found.
    ASSERT_GE(intended.size(), 20) << intended.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(intended.contains(QStringLiteral("Loading user..."))) << "a replaced tile is still a stop";
    // The first stop is appended again, so the expected walk ends back where it started.
    intended << intended.first();
    drawn.first()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(
        talvo::testing::tabWalk(app.get(), int(intended.size()) - 1).join(QLatin1Char('|')).toStdString(),
        intended.join(QLatin1Char('|')).toStdString());
}
