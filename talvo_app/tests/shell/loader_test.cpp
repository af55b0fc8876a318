/*
 * Tests the loader that picks the shell for the current session, and the root tree that swaps the
 * whole server subtree when the server choice changes. LoaderTest makes an app core in a temporary
 * directory and installs a WindowRecorder to catch window size requests. It builds a window whose
 * contents sit under the app core's bloc providers, and loader() nests the server core's providers
 * and an AppLoader inside. The real pages are replaced by labels named after their shell, so
 * showing() tells which shell is on screen. Sessions are pushed by hand into the auth bloc's
 * session subject instead of coming from a server.
 */
#include "talvo_app/app_loader.h"
#include "talvo_app/apps/talvo_app.h"
#include "talvo_app/root_tree.h"

#include "../support/test_cores.h"
#include "../support/window_recorder.h"

#include "orvel_auth/auth_session_store.h"
#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/other/progress_indicator.h"
#include "orvel_components/base/toasts/toast_builder.h"
#include "orvel_testing/memory_key_value_store.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"
#include "talvo_db/app/dao/recordings_dao.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QCoroTimer>

#include <map>

#include "../support/find_widget.h"

#include <gtest/gtest.h>

using namespace talvo;
using orvel::testing::await;
using orvel::testing::drainEvents;
using orvel::testing::runUntil;

namespace {

// A loopback address on port 9, given to every server core; the tests drive sign-in through the
// session subject, not through requests.
const QString kNoServer = QStringLiteral("http://127.0.0.1:9");

// A session whose token is "token-" plus the id and which expires daysValid days from now in UTC;
// session("a", 30) has the same id as session("a") but a later expiry.
orvel::AuthSession session(const QString& id, int daysValid = 7) {
    return {id, QStringLiteral("token-") + id, QDateTime::currentDateTimeUtc().addDays(daysValid)};
}

// Pages that name themselves, so a test sees which shell and which page is on screen.
QWidget* named(QWidget* context, const QString& name) {
    // Parented to the page's context, with its object name equal to its text, so findChild by name
    // finds it anywhere in the window.
    auto label = new QLabel(name, context);
    label->setObjectName(name);
    return label;
}

// The first factory builds the signed-out shell and the second the signed-in shell.
ShellPages namedPages() {
    return {[](QWidget* context) { return named(context, QStringLiteral("login-pages")); },
            [](QWidget* context) { return named(context, QStringLiteral("signed-in-pages")); }};
}

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before any window is built, so every size request is recorded; TearDown
        // removes it again.
        DesktopWindowUtils::install(windows);
        appCore = talvo::testing::makeAppCore(directory.path());
        // Lets the app core's startup work run before a test builds widgets.
        drainEvents();
    }
    void TearDown() override {
        // The window goes first and its deferred deletions are drained, so the widgets and blocs
        // are gone before the recorder is removed.
        window.reset();
        drainEvents();
        DesktopWindowUtils::install(nullptr);
    }

    // The root of the screen tree with the application core's blocs.
    QWidget* host() {
        // Each call replaces the previous window. The window's layout holds the provider wrapper
        // around inner, and innerLayout then arranges whatever a test adds to inner.
        window = std::make_unique<QWidget>();
        auto layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto inner = new QWidget;
        layout->addWidget(orvel::MultiBlocProvider::build(appCore->blocDefiners(), inner));
        innerLayout = new QVBoxLayout(inner);
        window->resize(450, 600);
        window->show();
        return inner;
    }

    // The server core's providers sit inside the app core's providers, so the AppLoader sees the
    // blocs of both cores. The factory defaults to the product's buildAuthenticatedCore; a test
    // can pass one that fails.
    AppLoader* loader(const std::shared_ptr<ServerCore>& core, AppLoader::AuthenticatedCoreFactory factory = buildAuthenticatedCore) {
        QWidget* inner = host();
        auto providers = new QWidget(inner);
        auto loaderHolder = new QWidget;
        innerLayout->addWidget(providers);
        auto layout = new QVBoxLayout(providers);
        layout->addWidget(orvel::MultiBlocProvider::build(core->blocDefiners(), loaderHolder));
        auto result = new AppLoader(appCore, core, namedPages(), std::move(factory), loaderHolder);
        (new QVBoxLayout(loaderHolder))->addWidget(result);
        return result;
    }

    // False when no window has been built yet.
    bool showing(const QString& name) { return window && window->findChild<QLabel*>(name) != nullptr; }
    static void signedOutKnown(const std::shared_ptr<ServerCore>& core) {
        // The subject stays empty until the stored session has been read; a value, even an empty
        // session, means signed-in state is known.
        ASSERT_TRUE(runUntil([&] { return core->authBloc->apiController()->sessionSubject().value().has_value(); }));
    }

    // Holds the app core's files and is removed with the fixture.
    QTemporaryDir directory;
    // Shared with DesktopWindowUtils, which records window sizes into it.
    std::shared_ptr<talvo::testing::WindowRecorder> windows = std::make_shared<talvo::testing::WindowRecorder>();
    std::shared_ptr<AppCore> appCore;
    // Owns the whole widget tree; resetting it destroys the loader and the pages.
    std::unique_ptr<QWidget> window;
    // Points into the tree owned by window, so it is only valid while that window lives.
    QVBoxLayout* innerLayout = nullptr;
};

} // namespace

// The loader first shows a spinner, and then the login shell once the stored-session read finds
// nobody signed in. The last recorded size must be the pair (600, 450).
TEST_F(LoaderTest, NoStoredSessionShowsLoadingThenTheLoginShellInA450By600Window) {
    auto core = talvo::testing::makeServerCore(kNoServer);
    auto shown = loader(core);
    EXPECT_EQ(shown->shown(), AppLoader::Shown::loading);
    EXPECT_NE(talvo::testing::findWidget<orvel::ProgressIndicator>(window.get()), nullptr);
    ASSERT_TRUE(runUntil([&] { return showing(QStringLiteral("login-pages")); }));
    EXPECT_EQ(shown->shown(), AppLoader::Shown::login);
    ASSERT_FALSE(windows->sizes.isEmpty());
    EXPECT_EQ(windows->sizes.last(), (QPair<double, double>(600, 450)));
}

TEST_F(LoaderTest, RefreshedSessionKeepsTheSignedInCoreAndANewSessionBuildsOne) {
    auto core = talvo::testing::makeServerCore(kNoServer);
    auto shown = loader(core);
    signedOutKnown(core);
    auto& subject = core->authBloc->apiController()->sessionSubject();

    // The first session: the signed-in shell appears, and its navigation is moved to history so a
    // rebuild would show.
    subject.add(orvel::SelectedValue<orvel::AuthSession>(session(QStringLiteral("a"))));
    ASSERT_TRUE(runUntil([&] { return showing(QStringLiteral("signed-in-pages")); }));
    auto first = shown->authenticatedCore();
    first->navigationBloc->changeState(HistoryNavigationState{});

    // Same session id, later expiry: the user keeps the page and the history.
    subject.add(orvel::SelectedValue<orvel::AuthSession>(session(QStringLiteral("a"), 30)));
    // Nothing is expected to change here, so pending events are drained and then the count is
    // checked, instead of waiting for a condition.
    drainEvents();
    EXPECT_EQ(shown->authenticatedBuilds(), 1);
    EXPECT_EQ(shown->authenticatedCore(), first);
    EXPECT_TRUE(std::holds_alternative<HistoryNavigationState>(first->navigationBloc->state().value()));

    // A different session id must build a second core, whose navigation starts at home again.
    subject.add(orvel::SelectedValue<orvel::AuthSession>(session(QStringLiteral("b"))));
    ASSERT_TRUE(runUntil([&] { return shown->authenticatedBuilds() == 2; }));
    EXPECT_NE(shown->authenticatedCore(), first);
    EXPECT_TRUE(std::holds_alternative<HomeNavigationState>(shown->authenticatedCore()->navigationBloc->state().value()));

    // A SelectedValue with no session means signed out, which drops the authenticated core.
    subject.add(orvel::SelectedValue<orvel::AuthSession>());
    ASSERT_TRUE(runUntil([&] { return showing(QStringLiteral("login-pages")); }));
    EXPECT_EQ(shown->authenticatedCore(), nullptr);
}

TEST_F(LoaderTest, EverySignInStartsWithAnEmptyHistory) {
    auto core = talvo::testing::makeServerCore(kNoServer);
    auto shown = loader(core);
    signedOutKnown(core);
    auto& subject = core->authBloc->apiController()->sessionSubject();
    subject.add(orvel::SelectedValue<orvel::AuthSession>(session(QStringLiteral("a"))));
    ASSERT_TRUE(runUntil([&] { return shown->authenticatedCore() != nullptr; }));
    auto first = shown->authenticatedCore();
    // A recording row of the first session, with an audio file at the path the recording file
    // store is expected to use, <temp>/recording_file_store/recordings/<id>.flac.
    const Recording take = await(first->database->recordingsDao()->insertRecording(RecordingsTableCompanion::insert(
        CloudRecordingId(QStringLiteral("c1")), first->appSession->id, QStringLiteral("model"), QStringLiteral("hallo"),
        RecordingStatus::waiting, RecordingFileType::flac, std::chrono::seconds(2))));
    const QString audio = directory.path() + QStringLiteral("/recording_file_store/recordings/") + take.id.value() +
                          QStringLiteral(".flac");
    // Opening for writing creates the file empty; the temporary QFile closes it at the end of the
    // statement.
    QFile(audio).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::exists(audio));

    subject.add(orvel::SelectedValue<orvel::AuthSession>());
    ASSERT_TRUE(runUntil([&] { return shown->shown() == AppLoader::Shown::login; }));
    subject.add(orvel::SelectedValue<orvel::AuthSession>(session(QStringLiteral("b"))));
    ASSERT_TRUE(runUntil([&] { return shown->authenticatedBuilds() == 2; }));
    auto second = shown->authenticatedCore();
    // Signing in as someone else finds neither the row nor the file, but the recordings folder
    // exists again and the app session id is new.
    EXPECT_FALSE(await(second->database->recordingsDao()->getRecording(take.id)).has_value());
    EXPECT_FALSE(QFile::exists(audio));
    EXPECT_NE(second->appSession->id, first->appSession->id);
    EXPECT_TRUE(QDir(directory.path() + QStringLiteral("/recording_file_store/recordings")).exists());
}

// Whether the sign-in came from the login screen or from a stored session at start, a core that cannot be
// built (its history cannot be opened) ends on a screen that says why and leads back to the login screen.
TEST_F(LoaderTest, AFailedSignedInBuildSaysWhyAndLeadsBackToTheLoginScreen) {
    // Only the co_return makes this lambda a coroutine, so the throw ends up in the returned task
    // and reaches the loader when it awaits the build.
    auto failing = [](std::shared_ptr<AppCore>,
                      std::shared_ptr<ServerCore>) -> QCoro::Task<std::shared_ptr<AuthenticatedCore>> {
        throw std::runtime_error("Could not create the documents folder: /nowhere/Documents");
        co_return std::shared_ptr<AuthenticatedCore>();
    };
    for (const bool storedSession : {false, true}) {
        SCOPED_TRACE(storedSession ? "stored session at start" : "sign-in from the login screen");
        auto stores = talvo::testing::memoryCredentialStores();
        if (storedSession) {
            // Written before the server core exists, so the auth bloc finds the session on its
            // first read and the build starts without the login screen.
            await(stores.secure->setString(orvel::AuthSessionStore::storageKey,
                                           session(QStringLiteral("a")).encode()));
        }
        auto core = talvo::testing::makeServerCore(kNoServer, stores);
        std::vector<QString> reported;
        // Captures the error the loader lets through; it is reset below before the next round,
        // because it refers to the local list.
        orvel::setUncaughtErrorHandler(
            [&](std::exception_ptr error) { reported.push_back(orvel::errorText(error)); });
        auto shown = loader(core, failing);
        if (!storedSession) {
            ASSERT_TRUE(runUntil([&] { return showing(QStringLiteral("login-pages")); }));
            // As the login controller stores a new session: first "not known", then the session.
            core->authBloc->apiController()->sessionSubject().add(std::nullopt);
            core->authBloc->apiController()->sessionSubject().add(
                orvel::SelectedValue<orvel::AuthSession>(session(QStringLiteral("a"))));
        }
        ASSERT_TRUE(runUntil([&] { return !reported.empty(); }));
        orvel::setUncaughtErrorHandler(nullptr);
        drainEvents();
        EXPECT_EQ(shown->shown(), AppLoader::Shown::failed);
        // The failure screen replaces the spinner, so the user is not left waiting.
        EXPECT_EQ(talvo::testing::findWidget<orvel::ProgressIndicator>(window.get()), nullptr)
            << "no endless spinner";
        auto failed = talvo::testing::findWidget<SignInFailedApp>(window.get());
        ASSERT_NE(failed, nullptr);
        const auto labels = failed->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [](QLabel* l) { return l->text() == SignInFailedApp::title(); }));
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
            return l->text().contains(
                QStringLiteral("Could not create the documents folder: /nowhere/Documents"));
        }));

        orvel::Button* back = nullptr;
        // The back button is found by its label among the buttons of the failure page.
        for (auto button : talvo::testing::findWidgets<orvel::Button>(failed)) {
            if (button->label() == SignInFailedApp::backLabel())
                back = button;
        }
        ASSERT_NE(back, nullptr);
        QTest::mouseClick(back, Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return showing(QStringLiteral("login-pages")); }));
        EXPECT_EQ(shown->shown(), AppLoader::Shown::login);
        EXPECT_FALSE(await(stores.secure->getString(orvel::AuthSessionStore::storageKey)).has_value())
            << "the way back signs out, so the next start does not fail the same way";
        // The window is destroyed and its deletions drained, so the next round's window starts
        // without the old loader or core.
        window.reset();
        drainEvents();
    }
}

// A session left by an older version in the plain preferences moves to the secure store, leaves
// the preferences, and is already in the first value the subject publishes.
TEST(ServerCoreTest, AnOlderVersionsSessionIsMovedToTheSecureStoreAndFoundAtOnce) {
    auto stores = talvo::testing::memoryCredentialStores();
    const orvel::AuthSession stored = session(QStringLiteral("legacy"));
    orvel::testing::await(stores.legacyPreferences->setString(orvel::AuthSessionStore::storageKey, stored.encode()));
    auto core = talvo::testing::makeServerCore(kNoServer, stores);
    auto& subject = core->authBloc->apiController()->sessionSubject();
    ASSERT_TRUE(runUntil([&] { return subject.value().has_value(); }));
    ASSERT_TRUE(subject.value()->value.has_value()) << "the first read already finds the moved session";
    EXPECT_EQ(subject.value()->value->id, QStringLiteral("legacy"));
    EXPECT_FALSE(await(stores.legacyPreferences->getString(orvel::AuthSessionStore::storageKey)).has_value());
    EXPECT_TRUE(await(stores.secure->getString(orvel::AuthSessionStore::storageKey)).has_value());
}

// When both stores hold a session, the one already in the secure store is published.
TEST(ServerCoreTest, ASessionAlreadyInTheSecureStoreIsNotOverwrittenByAnOldCopy) {
    auto stores = talvo::testing::memoryCredentialStores();
    orvel::testing::await(stores.secure->setString(orvel::AuthSessionStore::storageKey, session(QStringLiteral("new")).encode()));
    orvel::testing::await(stores.legacyPreferences->setString(orvel::AuthSessionStore::storageKey, session(QStringLiteral("old")).encode()));
    auto core = talvo::testing::makeServerCore(kNoServer, stores);
    auto& subject = core->authBloc->apiController()->sessionSubject();
    ASSERT_TRUE(runUntil([&] { return subject.value().has_value(); }));
    EXPECT_EQ(subject.value()->value->id, QStringLiteral("new"));
}

namespace {
// Counts the reads of a memory store: each read of the secure store is a round trip to the credential
// service that the first screen may wait for.
class CountingStore : public orvel::testing::MemoryKeyValueStore {
public:
    // Counts each read before passing it on to the memory store.
    QCoro::Task<std::optional<QString>> getString(QString key) override {
        ++reads;
        return MemoryKeyValueStore::getString(std::move(key));
    }
    int reads = 0;
};
} // namespace

// Both with and without a stored session, and with an empty legacy store, the only read of the
// secure store is the auth bloc's own.
TEST(ServerCoreTest, WithoutAnOlderVersionsSessionTheSecureStoreIsReadOnceAtStart) {
    struct Case {
        const char* name;
        std::optional<QString> secureSession;
    };
    for (const Case& c : {Case{"signed out", std::nullopt}, Case{"signed in", QStringLiteral("kept")}}) {
        SCOPED_TRACE(c.name);
        auto secure = std::make_shared<CountingStore>();
        if (c.secureSession) {
            secure->values.insert(orvel::AuthSessionStore::storageKey, session(*c.secureSession).encode());
        }
        auto core = talvo::testing::makeServerCore(
            kNoServer, {secure, std::make_shared<orvel::testing::MemoryKeyValueStore>()});
        auto& subject = core->authBloc->apiController()->sessionSubject();
        ASSERT_TRUE(runUntil([&] { return subject.value().has_value(); }));
        EXPECT_EQ(subject.value()->value.has_value(), c.secureSession.has_value());
        if (c.secureSession) {
            EXPECT_EQ(subject.value()->value->id, *c.secureSession);
        }
        EXPECT_EQ(secure->reads, 1) << "only the auth bloc's own read of the session";
    }
}

// No stored choice gives the velmar preset. A custom address becomes the api address under the key
// "custom".
TEST(ServerCoreTest, NoChoiceGivesTheBuiltInPresetAndACustomChoiceItsAddress) {
    auto preset = orvel::testing::await(buildServerCore(std::nullopt, talvo::testing::memoryCredentialStores()));
    EXPECT_EQ(preset->backendBloc->serverConfig(), ServerPresets::velmar());
    auto custom = talvo::testing::makeServerCore(QStringLiteral("https://talvo.example.org/api"));
    EXPECT_EQ(custom->backendBloc->serverConfig().apiUrl, QStringLiteral("https://talvo.example.org/api"));
    EXPECT_EQ(custom->backendBloc->serverConfig().key, QStringLiteral("custom"));
}

namespace {
// Builds server cores like the product, but holds back the build for `slowUrl` until `release` is set, so
// that a later choice overtakes it; every core built is remembered (weakly) by its address.
struct ServerCoreBuilds {
    // The address whose build waits until release is set.
    QString slowUrl;
    bool release = false;
    // Counts build calls, including those still waiting.
    int started = 0;
    // Weak, so this record never keeps a core alive.
    std::map<QString, std::weak_ptr<ServerCore>> built;

    QCoro::Task<std::shared_ptr<ServerCore>> build(std::optional<ServerConfigSettings> settings) {
        ++started;
        // A choice without a custom address is recorded under an empty string.
        const QString url = settings && settings->customApiUrl ? *settings->customApiUrl : QString();
        // With slowUrl a, a build for a polls every 5 ms here, while a build for b goes on at once
        // and finishes first.
        while (url == slowUrl && !release) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        }
        auto core = co_await buildServerCore(std::move(settings), talvo::testing::memoryCredentialStores());
        built[url] = core;
        co_return core;
    }
};
} // namespace

// The choices a and b are made in quick succession, and a is held back. b's core and loader
// replace the old ones, which are destroyed. When a finally finishes, its core is dropped, never
// shown, and released.
TEST_F(LoaderTest, ServerChangeReplacesTheWholeSubtreeAndAReplacedBuildIsNeverShown) {
    const QString a = QStringLiteral("https://a.example.org");
    const QString b = QStringLiteral("https://b.example.org");
    ServerCoreBuilds builds{a};
    RootTreeOptions options;
    options.pages = namedPages();
    options.serverCores = [&builds](std::optional<ServerConfigSettings> settings) {
        return builds.build(std::move(settings));
    };
    QWidget* inner = host();
    innerLayout->addWidget(buildRootTree(appCore, options, inner));
    auto builder = talvo::testing::findWidget<ServerCoreBuilder>(window.get());
    ASSERT_NE(builder, nullptr);
    ASSERT_TRUE(runUntil([&] { return showing(QStringLiteral("login-pages")); }));
    // A weak pointer, so the test itself does not keep the first core alive.
    std::weak_ptr<ServerCore> firstCore = builder->current();
    ASSERT_FALSE(firstCore.expired());
    QPointer<AppLoader> firstLoader = talvo::testing::findWidget<AppLoader>(window.get());

    const int before = builds.started;
    await(appCore->serverConfigBloc->updateSettings({QStringLiteral("custom"), a}));
    await(appCore->serverConfigBloc->updateSettings({QStringLiteral("custom"), b}));
    ASSERT_TRUE(runUntil(
        [&] { return builder->current() && builder->current()->backendBloc->serverConfig().apiUrl == b; }));
    // Exactly one build per choice, two in all.
    EXPECT_EQ(builds.started, before + 2);
    ASSERT_TRUE(runUntil([&] { return firstLoader.isNull(); })) << "the old loader goes with its server core";
    EXPECT_TRUE(runUntil([&] { return firstCore.expired(); })) << "and nothing keeps the old core alive";
    ASSERT_TRUE(runUntil([&] { return showing(QStringLiteral("login-pages")); }));

    // The overtaken build finishes last: it is dropped, never shown, and its core released.
    const std::shared_ptr<ServerCore> shown = builder->current();
    QPointer<AppLoader> shownLoader = talvo::testing::findWidget<AppLoader>(window.get());
    builds.release = true;
    // Waits until the held-back build for a has finished and been recorded.
    ASSERT_TRUE(runUntil([&] { return builds.built.count(a) == 1; }));
    drainEvents();
    EXPECT_EQ(builder->current(), shown);
    EXPECT_EQ(builder->current()->backendBloc->serverConfig().apiUrl, b);
    EXPECT_FALSE(shownLoader.isNull()) << "the screens of the chosen server stay as they were";
    EXPECT_EQ(talvo::testing::findWidgets<AppLoader>(window.get()).size(), 1);
    EXPECT_TRUE(runUntil([&] { return builds.built[a].expired(); })) << "the overtaken core is not kept";
}

TEST_F(LoaderTest, AtStartOneServerCoreIsBuiltForTheStoredChoiceAndTheKeyringIsReadOnce) {
    const QString stored = QStringLiteral("https://stored.example.org");
    await(appCore->serverConfigBloc->updateSettings({QStringLiteral("custom"), stored}));
    // A fresh start: the choice is on disk, but nothing is published until the bloc has read it (the
    // preferences answer on a later turn of the event loop).
    class LaterStore : public orvel::testing::MemoryKeyValueStore {
    public:
        QCoro::Task<std::optional<QString>> getString(QString key) override {
            // The answer arrives on a later turn of the event loop, as it would from disk at a
            // real start.
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            co_return values.contains(key) ? std::optional(values.value(key)) : std::nullopt;
        }
    };
    auto configStore = std::make_shared<LaterStore>();
    configStore->values.insert(ServerConfigBloc::storeKey,
                               appCore->serverConfigBloc->settings().value()->toJsonString());
    // A new bloc over the delayed store, holding the same stored JSON; it publishes no settings
    // until its read completes.
    appCore->serverConfigBloc = ServerConfigBloc::create(configStore);
    ASSERT_FALSE(appCore->serverConfigBloc->settings().value().has_value());

    auto secure = std::make_shared<CountingStore>();
    QList<std::optional<ServerConfigSettings>> builtFor;
    RootTreeOptions options;
    options.pages = namedPages();
    // The counting store is shared by every core built, so its reads add up across builds.
    options.serverCores = [&builtFor, secure](std::optional<ServerConfigSettings> settings) {
        builtFor << settings;
        CredentialStores stores{secure, std::make_shared<orvel::testing::MemoryKeyValueStore>()};
        return buildServerCore(std::move(settings), std::move(stores));
    };
    QWidget* inner = host();
    innerLayout->addWidget(buildRootTree(appCore, options, inner));
    ASSERT_TRUE(runUntil([&] { return showing(QStringLiteral("login-pages")); }));
    drainEvents();

    // One build, for the stored address, shows that the root tree waited for the stored choice
    // instead of also building a core for the unread state.
    ASSERT_EQ(builtFor.size(), 1);
    ASSERT_TRUE(builtFor[0].has_value());
    EXPECT_EQ(builtFor[0]->customApiUrl, stored);
    EXPECT_EQ(secure->reads, 1) << "only the auth bloc's own read of the session";
}
