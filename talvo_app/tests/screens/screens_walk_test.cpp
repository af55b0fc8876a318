// Every screen of the program at the smallest size of its view, in both themes: each text is shown whole,
// wraps, or is elided with the full text in its tooltip; a modal opens with the keyboard on its first
// field, or on its default button when it has none. One screenshot per screen and theme.
#include "../pages/signed_in_fixture.h"
#include "../support/tab_walk.h"
#include "../support/test_cores.h"
#include "../support/text_fit.h"

#include "talvo_app/actions/recording_actions.h"
#include "talvo_app/i18n/ui_language.h"
#include "talvo_app/blocs/dictation/dictation_trigger.h"
#include "talvo_app/blocs/hid/hid_bloc.h"
#include "talvo_app/core/login_core.h"
#include "talvo_app/pages/account/account_page.h"
#include "talvo_app/pages/feedback/feedback_page.h"
#include "talvo_app/pages/history/history_page.h"
#include "talvo_app/pages/home/home_page.h"
#include "talvo_app/pages/login_overview/login_overview_page.h"
#include "talvo_app/pages/recording_details/recording_details_page.h"
#include "talvo_app/pages/settings/change_hotkeys_modal.h"
#include "talvo_app/pages/settings/settings_page.h"
#include "talvo_app/pages/sign_in_email/sign_in_email_page.h"
#include "talvo_app/pages/sign_up_email/sign_up_email_page.h"
#include "talvo_app/widgets/licenses/licenses_page.h"
#include "talvo_app/widgets/login/change_server_config_modal.h"
#include "talvo_app/widgets/login/forgot_password_modal.h"

#include "orvel_auth/login/orvel_auth_login_controller.h"
#include "orvel_components/base/modals/modal.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "talvo_db/app/pending/pending_takes_dao.h"

#include <QTest>
#include <QUuid>

using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::drainEvents;
using orvel::testing::runUntil;

namespace {

// The designed sizes of the two views: the expanded window never gets smaller, the compact one is fixed.
constexpr QSize kExpanded{450, 600};
constexpr QSize kCompact{320, 120};

class ScreensWalk : public SignedInFixture {
protected:
    // Calls the base SetUp first, so the fixture's database, settings and dictation parts exist
    // before anything below uses them.
    void SetUp() override {
        SignedInFixture::SetUp();
        // GTEST_SKIP inside SetUp keeps the test body from running, so the screen walk is never
        // tried without a server to sign up against.
        if (localServerUrl().isEmpty()) {
            GTEST_SKIP() << "TALVO_LOCAL_SERVER_URL is not set (scripts/test starts the local server)";
        }
        // A signed-in user with a long name and address, as the header, account and settings show them.
        useBackend(localServerUrl());
        // A 10-character suffix taken from a fresh UUID gives every run an address the server has
        // not seen, so repeated runs against one server never sign up the same account twice.
        email = QStringLiteral("maximiliane.musterfrau-%1@example.org")
                    .arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
        // An ASSERT here ends SetUp, so no core is built for a run whose sign-up failed.
        ASSERT_TRUE(await(auth->loginController()->signUpWithEmail(
                              email, QStringLiteral("Maximiliane Musterfrau-Oberhausen"),
                              QStringLiteral("correct horse 1")))
                        .isSuccessful());
        useDictation();
        // Built after useDictation(), from the fixture's `dictation` member.
        hid = HidBloc::create(DictationTrigger::forBloc(dictation), nullptr);
        // The signed-out cores live in the fixture's temporary directory. definers() uses them for
        // every row marked signedOut.
        appCore = makeAppCore(dir.path());
        // Giving the app core the fixture's settings bloc means the signed-in and the signed-out
        // provider sets read and write one settings bloc, so setHomeType and the settings pages
        // see the same values.
        appCore->appSettingsBloc = settings;
        serverCore = makeServerCore(localServerUrl());
        // Built over serverCore, so the signed-out login pages talk to the same local server as
        // the signed-in ones.
        loginCore = buildLoginCore(*serverCore);
        // Kept in `take` because the delete-confirmation and recording-details rows act on this
        // recording.
        take = insert(
            QStringLiteral("Bitte schicke den Quartalsbericht mit den überarbeiteten Umsatzzahlen morgen "
                           "früh an das gesamte Vertriebsteam in Hamburg und München."));
        // A second recording with no text and the waiting status, so the lists also hold a row
        // that has no transcript.
        insert(QString(), std::nullopt, RecordingStatus::waiting, 0);
    }
    void TearDown() override {
        // The window is destroyed before the events are drained, so the deferred deletions of its
        // widgets run while the fixture's blocs still exist. Only then does the base TearDown
        // release them.
        window.reset();
        drainEvents();
        SignedInFixture::TearDown();
    }

    // The provider set for the window that show() builds. The test assigns signedOut before each
    // show(), so this flag picks the set: the fixture's blocs plus the HID, auth and backend
    // blocs, or the three cores' lists joined in the order app, server, login.
    std::vector<orvel::BlocDefiner> definers() override {
        if (!signedOut) {
            std::vector<orvel::BlocDefiner> all = SignedInFixture::definers();
            all.emplace_back(hid);
            all.emplace_back(auth);
            all.emplace_back(backend);
            return all;
        }
        std::vector<orvel::BlocDefiner> all = appCore->blocDefiners();
        for (const auto& list : {serverCore->blocDefiners(), loginCore->blocDefiners()}) {
            all.insert(all.end(), list.begin(), list.end());
        }
        return all;
    }

    void setHomeType(HomePageType type) {
        // Copies the current settings, changes only the home page type and waits for the update.
        // The drain then lets listeners see the new type before the caller constructs the page.
        await(settings->updateAppSettingsBuilder([type](const AppSettings& s) {
            AppSettings next = s;
            next.homePageType = type;
            return next;
        }));
        drainEvents();
    }
    void keepPendingTake() {
        // A pending take for the pending store's account, with 2.5 s of tone written to the audio
        // path the store gives for its id. The audio is written before the record is stored.
        PendingTake kept{RecordingId::generate()};
        kept.account = pending->account();
        kept.createdAt = QDateTime::currentDateTime();
        kept.duration = std::chrono::milliseconds(2500);
        kept.reason = QStringLiteral("Server nicht erreichbar");
        // An ASSERT in a helper returns only from the helper, so a failed write leaves the row
        // without its pending take but does not stop the test.
        ASSERT_TRUE(writeToneFlac(pending->audioPath(kept.id), 2.5));
        await(database->pendingTakesDao()->putPendingTake(kept));
    }
    orvel::ModalOverlay* openModal() {
        // Overlays from earlier rows may still exist hidden, so only a visible one counts. The
        // first visible one found is returned, or nullptr when none is open.
        for (auto overlay : window->findChildren<orvel::ModalOverlay*>()) {
            if (overlay->isVisible()) {
                return overlay;
            }
        }
        return nullptr;
    }
    // Opens a modal over `page` and waits until its panel is laid out.
    template <typename T> void openOver(QCoro::Task<T> task) {
        // The task is not awaited. The helper only waits until a visible overlay has a laid-out
        // panel.
        orvel::fireAndForget(std::move(task));
        // An empty panel size means the overlay is shown but its layout has not run yet, so focus
        // and text checks would see nothing.
        ASSERT_TRUE(runUntil([&] { return openModal() && !openModal()->panel()->size().isEmpty(); }));
        // runUntil with a predicate that is never true just runs the event loop for the full 250
        // ms.
        runUntil([] { return false; }, std::chrono::milliseconds(250)); // the fade-in
    }
    void clickTile(const QString& title) {
        // Clicks the centre of the first visible tile whose title matches exactly. If none
        // matches, the row fails with the title, and FAIL returns from this helper only.
        for (auto tile : window->findChildren<orvel::Tile*>()) {
            if (tile->isVisible() && tile->titleLabel()->text() == title) {
                QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
                drainEvents();
                return;
            }
        }
        FAIL() << "no tile " << title.toStdString();
    }

    QString email;
    std::optional<Recording> take;
    bool signedOut = false;
    // Held by the fixture so the modal object outlives the row's `then` lambda that creates it.
    std::shared_ptr<ForgotPasswordModal> forgot;
    std::shared_ptr<HidBloc> hid;
    std::shared_ptr<AppCore> appCore;
    std::shared_ptr<ServerCore> serverCore;
    std::shared_ptr<LoginCore> loginCore;
};

struct Screen {
    // Part of the screenshot name, as in "screen-history-dark-en".
    QString name;
    QSize size;
    // Copied into the fixture's signedOut before the window is built, and that flag selects the
    // provider set.
    bool signedOut = false;
    std::function<QWidget*(QWidget* context)> build;
    // Brings the screen into the state the row is about (a modal open, data loaded); may be empty.
    std::function<void(QWidget* page)> then;
    // Where the keyboard starts: the accessible name of the control with the focus once a modal is open.
    QString firstFocus;
};

} // namespace

TEST_F(ScreensWalk, TextsFitAndModalsStartAtTheirFirstControl) {
    // Wraps a page factory that returns a derived page pointer into the QWidget*-returning
    // std::function that Screen::build needs.
    auto page = [](auto make) { return [make](QWidget* context) -> QWidget* { return make(context); }; };
    // The user, its settings and the page's own data arrive from the server after the page is built.
    auto loaded = [this](QWidget*) {
        // An EXPECT rather than an ASSERT, so a slow load still lets the row check its texts and
        // save its screenshot.
        EXPECT_TRUE(runUntil([&] { return user->user().value() && user->settings().value(); }));
        // Gives the page's own data a further 300 ms after the user and the settings have arrived.
        runUntil([] { return false; }, std::chrono::milliseconds(300));
    };
    const std::vector<Screen> screens{
        {QStringLiteral("login-terms"),
         kExpanded,
         true,
         page([](QWidget* c) { return new AcceptTermsPage(c); }),
         {}},
        {QStringLiteral("login-overview"),
         kExpanded,
         true,
         page([](QWidget* c) { return new LoginOverviewPage(c); }),
         {}},
        {QStringLiteral("login-server-choice"), kExpanded, true,
         page([](QWidget* c) { return new LoginOverviewPage(c); }),
         [this](QWidget* p) { openOver(ChangeServerConfigModal(appCore->serverConfigBloc).open(p)); },
         QStringLiteral("Velmar (ZRB)")},
        {QStringLiteral("login-custom-server"), kExpanded, true,
         page([](QWidget* c) { return new LoginOverviewPage(c); }),
         [this](QWidget* p) {
             // The custom-server row first opens the same modal as the server-choice row, then
             // switches it to the custom tile. The focus is then expected on the address field.
             openOver(ChangeServerConfigModal(appCore->serverConfigBloc).open(p));
             clickTile(ChangeServerConfigModal::customTileTitle());
             // Lets the modal finish changing to its custom form before the focus and text checks.
             runUntil([] { return false; }, std::chrono::milliseconds(250));
         },
         QStringLiteral("Server-Adresse")},
        {QStringLiteral("login-sign-in"),
         kExpanded,
         true,
         page([](QWidget* c) { return new SignInEmailPage(c); }),
         {}},
        {QStringLiteral("login-forgot-password"), kExpanded, true,
         page([](QWidget* c) { return new SignInEmailPage(c); }),
         [this](QWidget* p) {
             // Built over the signed-out server core's login controller, with the signed-up
             // address filled in.
             forgot = ForgotPasswordModal::create(email, serverCore->authBloc->loginController());
             openOver(forgot->open(p));
         },
         QStringLiteral("E-Mail-Adresse")},
        {QStringLiteral("login-sign-up"),
         kExpanded,
         true,
         page([](QWidget* c) { return new SignUpEmailPage(c, {}); }),
         {}},
        {QStringLiteral("login-settings"),
         kExpanded,
         true,
         page([](QWidget* c) { return SettingsPage::signedOut([] {}, c); }),
         {}},
        {QStringLiteral("home-expanded"), kExpanded, false,
         [this](QWidget* c) -> QWidget* {
             // Set before the page is constructed, so the page is built with this home type.
             setHomeType(HomePageType::expanded);
             return new HomePage(c);
         },
         loaded},
        {QStringLiteral("home-compact"),
         kCompact,
         false,
         [this](QWidget* c) -> QWidget* {
             setHomeType(HomePageType::small);
             return new HomePage(c);
         },
         {}},
        {QStringLiteral("history"), kExpanded, false, page([](QWidget* c) { return new HistoryPage(c); }),
         loaded},
        {QStringLiteral("history-pending"), kExpanded, false,
         [this](QWidget* c) -> QWidget* {
             // Stored before the history page is built.
             keepPendingTake();
             return new HistoryPage(c);
         },
         loaded},
        {QStringLiteral("history-delete-confirmation"), kExpanded, false,
         page([](QWidget* c) { return new HistoryPage(c); }),
         [this](QWidget* p) { openOver(RecordingActions::deleteRecording(p, *take, database, fileStore)); },
         QStringLiteral("Abbrechen")},
        {QStringLiteral("recording-details"), kExpanded, false,
         [this](QWidget* c) -> QWidget* {
             // The recording is loaded into the details bloc before the page exists.
             await(details->loadRecording(take->id));
             return new RecordingDetailsPage(c);
         },
         loaded},
        {QStringLiteral("settings"), kExpanded, false,
         page([](QWidget* c) { return SettingsPage::signedIn(c); }), loaded},
        {QStringLiteral("settings-hotkey-capture"), kExpanded, false,
         page([](QWidget* c) { return SettingsPage::signedIn(c); }),
         [this](QWidget* p) { openOver(ChangeHotkeysModal({LogicalKey::metaRight()}).open(p)); },
         QStringLiteral("Auf Hotkey lauschen...")},
        {QStringLiteral("account"), kExpanded, false, page([](QWidget* c) { return new AccountPage(c); }),
         loaded},
        {QStringLiteral("feedback"), kExpanded, false, page([](QWidget* c) {
             // Takes the backend bloc from the providers above `c` instead of from the fixture.
             return new FeedbackPage(
                 TalvoBackendBloc::of(c), [] {}, c);
         }),
         loaded},
        {QStringLiteral("licences"),
         kExpanded,
         false,
         page([](QWidget* c) { return new LicensesPage(QStringLiteral("Talvo"), c); }),
         {}},
    };
    // The languages the program speaks; each screen is walked in each.
    const std::vector<std::pair<QString, QLocale>> languages{
        {QStringLiteral("de"), QLocale(QLocale::German, QLocale::Germany)},
        {QStringLiteral("en"), QLocale(QLocale::English, QLocale::UnitedStates)}};
    const std::vector<std::pair<QString, orvel::Brightness>> themes{
        {QStringLiteral("light"), orvel::Brightness::light},
        {QStringLiteral("dark"), orvel::Brightness::dark}};
    // Counts the labels of every window walked. The last check compares it against 100, so an
    // empty total shows that no screen was built.
    int checkedTexts = 0;
    for (const auto& [language, languageLocale] : languages) {
        // As the program does when its language changes: texts, and the dates and numbers they show.
        locale = languageLocale;
        installUiLanguage(languageLocale);
        QLocale::setDefault(languageLocale);
        for (const Screen& screen : screens) {
            for (const auto& [theme, brightness] : themes) {
                // For example, the history row in the dark theme in English is saved as
                // "screen-history-dark-en".
                const QString name = QStringLiteral("screen-%1-%2-%3").arg(screen.name, theme, language);
                SCOPED_TRACE(name.toStdString());
                // Must precede show(), because the flag picks which providers the new window gets.
                signedOut = screen.signedOut;
                QWidget* shown = show(screen.build, brightness, screen.size);
                // The window is made active so the keyboard focus can enter it. Without this,
                // focusedName() would find no control inside it.
                QApplication::setActiveWindow(window.get());
                if (screen.then) {
                    screen.then(shown);
                }
                drainEvents();
                // An ASSERT, so the walk stops at the first row whose page forces the window past
                // its view's size.
                ASSERT_EQ(window->size(), screen.size) << "the window was not at the view's smallest size";
                // The names below are the German ones; where the focus starts does not depend on the language.
                if (!screen.firstFocus.isEmpty() && language == QStringLiteral("de")) {
                    EXPECT_EQ(focusedName().toStdString(), screen.firstFocus.toStdString());
                }
                // Every text found cut is listed in the failure message, one per line.
                const QStringList cut = cutTexts(window.get());
                EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
                // 19 rows times 2 themes times 2 languages make 76 windows, so the total must
                // average more than one label per window to pass the last check.
                checkedTexts += int(window->findChildren<QLabel*>().size());
                saveScreenshot(window.get(), name);
            }
        }
    }
    // Puts German back as the language and the default locale, so later tests in the process start
    // where the walk found them.
    installUiLanguage(QLocale(QLocale::German, QLocale::Germany));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_GT(checkedTexts, 100) << "the screens were not built";
}

// The check itself: a label too narrow for its one line is found; wrapped, or elided with a tooltip, it is
// not; a label cut by the window's edge is found too.
TEST(CutTexts, FindsOnlyTextsAPersonCannotRead) {
    // One line of this text needs more than 80 pixels and less than 400.
    const QString text = QStringLiteral("Beim Schließen im Hintergrund weiterlaufen");
    struct Case {
        const char* what;
        int width;
        bool wrap;
        bool elide;
        QPoint at;
        bool cut;
    };
    // The window is 420 wide. The last case puts a 400-wide label at x = 200, so its right edge
    // reaches 600 and lies outside the window even though the label fits its text.
    const std::vector<Case> cases{
        {"wide enough", 400, false, false, {0, 0}, false},
        {"too narrow", 80, false, false, {0, 0}, true},
        {"too narrow, wrapped", 80, true, false, {0, 0}, false},
        {"too narrow, elided with tooltip", 80, false, true, {0, 0}, false},
        {"wide enough, past the window's edge", 400, false, false, {200, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.resize(420, 300);
        auto label = new QLabel(&window);
        label->setWordWrap(c.wrap);
        // The elided case shows the text shortened to the label's width and sets the full text as
        // the tooltip.
        label->setText(c.elide ? label->fontMetrics().elidedText(text, Qt::ElideRight, c.width) : text);
        label->setToolTip(c.elide ? text : QString());
        // A wrapped label gets the height its lines need at that width. Every other label gets the
        // height of a single line.
        label->setGeometry(QRect(
            c.at, QSize(c.width, c.wrap ? label->heightForWidth(c.width) : label->sizeHint().height())));
        window.show();
        drainEvents();
        // Each case expects exactly one cut text or none. The second call builds only the failure
        // message.
        EXPECT_EQ(cutTexts(&window).size(), c.cut ? 1 : 0)
            << cutTexts(&window).join(QLatin1Char('\n')).toStdString();
    }
}
