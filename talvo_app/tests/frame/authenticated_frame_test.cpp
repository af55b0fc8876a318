/*
 * Builds the signed-in desktop header and page container inside a themed orvel::App root that
 * provides the navigation and user blocs, then clicks their buttons and checks the navigation
 * state, how the account name is cut, where the window buttons sit and the text colour for each
 * brightness. SetUp creates the blocs over in-memory stores and a backend aimed at a loopback port
 * with nothing listening, so a user reaches the widgets only when a test publishes one into
 * UserBloc. Each call of show replaces the previous root and its widgets. TearDown destroys the
 * root and drains events first, then clears the error handler and the window recorder that SetUp
 * installed.
 */
#include "talvo_app/widgets/frame/authenticated_desktop_container.h"
#include "talvo_app/widgets/frame/authenticated_desktop_header.h"

#include "../support/window_recorder.h"

#include "orvel_components/themes/app.h"
#include "orvel_testing/event_loop.h"
#include "orvel_testing/memory_key_value_store.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/bloc/bloc_provider.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QTest>

#include "../support/find_widget.h"

#include <gtest/gtest.h>

using namespace talvo;
using orvel::testing::await;
using orvel::testing::drainEvents;
using orvel::testing::runUntil;

namespace {

// Nothing listens on port 9 of the loopback: the user is never loaded from a server here, only published.
const QString kNoServer = QStringLiteral("http://127.0.0.1:9");

class AuthenticatedFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder is installed before any widget exists; TearDown installs nullptr again as
        // its last step.
        DesktopWindowUtils::install(windows);
        // An empty handler swallows uncaught errors from asynchronous work for the length of the
        // test; TearDown clears it by passing nullptr.
        orvel::setUncaughtErrorHandler([](std::exception_ptr) {});
        settings = AppSettingsBloc::create(std::make_shared<orvel::testing::MemoryKeyValueStore>());
        navigation = NavigationBloc::create(settings);
        auto auth = orvel::OrvelAuthBloc::create(QUrl(kNoServer + QStringLiteral("/auth")),
                                                 std::make_shared<orvel::testing::MemoryKeyValueStore>());
        // Creating the backend is asynchronous, so SetUp blocks here until it finishes, before the
        // user bloc is built on it.
        backend = await(TalvoBackendBloc::create(auth, ServerConfig::custom(kNoServer)));
        users = UserBloc::create(backend);
        // Lets the blocs handle the events their creation queued, so each test starts from settled
        // states.
        drainEvents();
    }
    void TearDown() override {
        // The root goes first, while the blocs it provides are still held by the fixture; the
        // drain then handles the deletions this queues.
        root.reset();
        drainEvents();
        orvel::setUncaughtErrorHandler(nullptr);
        DesktopWindowUtils::install(nullptr);
    }

    // The providers and the themed root the screens find their blocs and colours through.
    QWidget* show(const std::function<QWidget*(QWidget* context)>& build,
                  orvel::Brightness brightness = orvel::Brightness::light) {
        // host is created without a parent; handing it to the provider puts it under the root, and
        // the built widget is created with host as its context.
        auto host = new QWidget;
        auto layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        // Assigning to root destroys any root from an earlier show, so a test that calls show
        // twice keeps only the last widget tree alive.
        root = std::make_unique<orvel::App>(brightness, QLocale(QLocale::German),
                                            orvel::MultiBlocProvider::build({orvel::BlocDefiner(navigation),
                                                                             orvel::BlocDefiner(users)},
                                                                            host));
        QWidget* built = build(host);
        layout->addWidget(built);
        // 450 by 600 is the expanded view; tests that want the compact view resize the root after
        // show.
        root->resize(450, 600);
        root->show();
        // Layout and the blocs' first states are applied before the caller measures or inspects
        // anything.
        drainEvents();
        return built;
    }

    // Returns the first HeaderTappable under within whose tooltip equals the text exactly, or
    // nullptr; header buttons are found by their German tooltips, such as "Schließen".
    HeaderTappable* button(QWidget* within, const QString& tooltip) {
        for (auto candidate : talvo::testing::findWidgets<HeaderTappable>(within)) {
            if (candidate->tooltipText() == tooltip) {
                return candidate;
            }
        }
        return nullptr;
    }
    // Clicks at the centre of the widget's own rectangle, so the click lands inside it whatever
    // its size.
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
    template <typename S>
    bool on() {
        // True when the navigation's current value holds the alternative S; for example,
        // on<SettingsNavigationState>() is true after the settings button was clicked.
        return std::holds_alternative<S>(navigation->state().value());
    }

    // Created with the fixture so SetUp can install it before anything else.
    std::shared_ptr<talvo::testing::WindowRecorder> windows = std::make_shared<talvo::testing::WindowRecorder>();
    std::shared_ptr<AppSettingsBloc> settings;
    std::shared_ptr<NavigationBloc> navigation;
    std::shared_ptr<TalvoBackendBloc> backend;
    std::shared_ptr<UserBloc> users;
    // Owns the whole widget tree of the latest show call.
    std::unique_ptr<orvel::App> root;
};

// Only the name differs between users; id and email are always the same.
orvel::AuthUser user(const QString& name) {
    orvel::AuthUser result;
    result.id = QStringLiteral("u1");
    result.email = QStringLiteral("ada@example.org");
    result.name = name;
    return result;
}

} // namespace

TEST_F(AuthenticatedFrameTest, AccountButtonShowsQuestionMarksUntilTheUserIsLoaded) {
    auto header = show([](QWidget* context) { return new AuthenticatedDesktopHeader(context); });
    auto account = talvo::testing::findWidget<AuthenticatedAccountButton>(header);
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->shownName(), QStringLiteral("???"));
    EXPECT_EQ(account->tooltipText(), QStringLiteral("Account"));

    users->user().add(user(QStringLiteral("Ada Lovelace")));
    // The name arrives through the bloc's stream, so the test waits for it rather than checking at
    // once.
    EXPECT_TRUE(runUntil([&] { return account->shownName() == QStringLiteral("Ada Lovelace"); }));
    EXPECT_EQ(talvo::testing::findWidget<ElidedLabel>(account)->text(), QStringLiteral("Ada Lovelace"));
}

TEST_F(AuthenticatedFrameTest, ALongUserNameIsCutWithAnEllipsisAndKeepsTheWindowButtonsInside) {
    // Here the user is published before the header exists, so the header has the name from its
    // first layout.
    users->user().add(user(QString(200, QLatin1Char('W'))));
    drainEvents();
    auto header = show([](QWidget* context) { return new AuthenticatedDesktopHeader(context); });
    auto label = talvo::testing::findWidget<ElidedLabel>(header);
    ASSERT_NE(label, nullptr);
    // Two hundred W characters cannot fit at 450 pixels, so the label must end with U+2026, the
    // ellipsis.
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    HeaderTappable* close = button(header, QStringLiteral("Schließen"));
    ASSERT_NE(close, nullptr);
    // The close button's right edge, mapped into header coordinates, must lie within the header: a
    // long name must not push the window buttons out.
    EXPECT_LE(close->mapTo(header, QPoint(close->width(), 0)).x(), header->width());
    EXPECT_EQ(header->height(), kDesktopHeaderHeight);
}

// The name gives way only to what the header really needs: while any width is free in the header, the
// name is shown whole; once it is cut, it fills the width it has.
TEST_F(AuthenticatedFrameTest, TheAccountNameIsCutOnlyAtTheHeadersRealFreeWidth) {
    const QString longName = QStringLiteral("Maximiliane Alexandra von Hohenzollern-Sigmaringen");
    // Each name is checked in the expanded view (450) and the compact view (320).
    const struct {
        QString name;
        int windowWidth; // the expanded and the compact view
    } cases[] = {
        {QStringLiteral("Ada Lovelace"), 450}, {QStringLiteral("Ada Lovelace-Byron"), 450}, {longName, 450},
        {QStringLiteral("Ada"), 320},          {QStringLiteral("Ada Lovelace"), 320},       {longName, 320},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name.toStdString() + " at " + std::to_string(entry.windowWidth));
        // The user arrives after the header is on screen, as when the program starts.
        users->user().add(std::nullopt);
        drainEvents();
        auto header = show([](QWidget* context) { return new AuthenticatedDesktopHeader(context); });
        // The width is changed after the header is shown, as when the window is resized.
        root->resize(entry.windowWidth, 600);
        drainEvents();
        users->user().add(user(entry.name));
        drainEvents();
        auto account = talvo::testing::findWidget<AuthenticatedAccountButton>(header);
        auto label = talvo::testing::findWidget<ElidedLabel>(header);
        ASSERT_NE(label, nullptr);
        const QFontMetrics metrics = label->fontMetrics();
        // The free width of the header is the stretch in front of the feedback and account buttons.
        const int freeWidth = account->parentWidget()->layout()->itemAt(0)->geometry().width();
        const int nameWidth = metrics.horizontalAdvance(entry.name);
        // The label may grow by the whole free width, so a name fits when its width is no more
        // than the two together: a 300-pixel name fits a 200-pixel label with 120 pixels free.
        const bool fits = nameWidth <= label->width() + freeWidth;
        if (fits) {
            EXPECT_EQ(label->text(), entry.name) << "free " << freeWidth << ", label " << label->width();
        } else {
            EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
            // A cut name means the stretch was squeezed to nothing; any width left over would mean
            // it was cut too soon.
            EXPECT_EQ(freeWidth, 0) << "cut although the header had width to spare";
            // The cut text may fall short of the label's width by less than one W, so the label's
            // whole width is used.
            EXPECT_GT(metrics.horizontalAdvance(label->text()), label->width() - metrics.horizontalAdvance(QLatin1Char('W')))
                << "cut shorter than the label: " << label->text().toStdString();
        }
        // Names under 15 characters, such as "Ada Lovelace" with 12, must fit at 450.
        if (entry.name.size() < 15 && entry.windowWidth == 450) {
            EXPECT_TRUE(fits) << "a short name has room in the expanded view";
        }
        // The long name must be cut in both views.
        if (entry.name == longName) {
            EXPECT_FALSE(fits);
        }
        HeaderTappable* close = button(header, QStringLiteral("Schließen"));
        ASSERT_NE(close, nullptr);
        EXPECT_LE(close->mapTo(header, QPoint(close->width(), 0)).x(), header->width());
        // Resetting the root each time lets the next show start from a new widget tree.
        root.reset();
        drainEvents();
    }
}

TEST_F(AuthenticatedFrameTest, HeaderButtonsNavigate) {
    // Each click is followed by a check of the navigation state; the state after one click is
    // where the next one starts.
    auto header = show([](QWidget* context) { return new AuthenticatedDesktopHeader(context); });
    click(button(header, QStringLiteral("Einstellungen")));
    EXPECT_TRUE(on<SettingsNavigationState>());
    click(talvo::testing::findWidget<AuthenticatedAccountButton>(header));
    EXPECT_TRUE(on<AccountNavigationState>());
    // A second tap on the account button while its page is shown goes back.
    click(talvo::testing::findWidget<AuthenticatedAccountButton>(header));
    EXPECT_TRUE(on<SettingsNavigationState>());
    click(button(header, QStringLiteral("Feedback")));
    EXPECT_TRUE(on<FeedbackNavigationState>());
    // show returns a plain QWidget, so a cast back is needed to reach the header's brand button.
    auto brand = static_cast<AuthenticatedDesktopHeader*>(header)->brandButton();
    EXPECT_EQ(brand->tooltipText(), QStringLiteral("Zur Startseite"));
    click(brand);
    EXPECT_TRUE(on<HomeNavigationState>());
}

TEST_F(AuthenticatedFrameTest, FeedbackButtonOnTheFeedbackPageGoesBackInsteadOfReopening) {
    // History and then Feedback are pushed, so going back from Feedback leads to History.
    navigation->changeState(HistoryNavigationState{});
    navigation->changeState(FeedbackNavigationState{});
    auto header = show([](QWidget* context) {
        // The header is told that the Feedback page is its current page, so its Feedback button
        // goes back rather than opening the page again.
        return new AuthenticatedDesktopHeader(context, NavigationState(FeedbackNavigationState{}));
    });
    click(button(header, QStringLiteral("Feedback")));
    EXPECT_TRUE(on<HistoryNavigationState>());
}

TEST_F(AuthenticatedFrameTest, ContainerBacksThroughTheNavigationUnlessGivenItsOwnBackAction) {
    // As before, History comes first and Account is on top, so going back through the navigation
    // lands on History.
    navigation->changeState(HistoryNavigationState{});
    navigation->changeState(AccountNavigationState{});
    auto container = show([](QWidget* context) {
        // The options' middle entry names the page's navigation state; the last entry, which is
        // left empty here, is an own back action.
        return new AuthenticatedDesktopContainer(context, QStringLiteral("Account"), new QLabel(QStringLiteral("body")),
                                                 {{}, NavigationState(AccountNavigationState{}), {}});
    });
    auto page = static_cast<AuthenticatedDesktopContainer*>(container)->page();
    EXPECT_EQ(page->header()->titleLabel()->text(), QStringLiteral("Account"));
    click(page->header()->backButton());
    EXPECT_TRUE(on<HistoryNavigationState>());

    // Counts the calls of the container's own back action.
    int ownBack = 0;
    auto withOwn = show([&](QWidget* context) {
        return new AuthenticatedDesktopContainer(context, QStringLiteral("Feedback"), new QLabel, {{}, {}, [&] { ++ownBack; }});
    });
    click(static_cast<AuthenticatedDesktopContainer*>(withOwn)->page()->header()->backButton());
    EXPECT_EQ(ownBack, 1);
    // Still History from the first part: the own back action ran in place of a navigation change.
    EXPECT_TRUE(on<HistoryNavigationState>());
}

TEST_F(AuthenticatedFrameTest, HeaderTextIsBlackOnLightAndWhiteOnDark) {
    users->user().add(user(QStringLiteral("Ada")));
    drainEvents();
    // Each pass calls show, which replaces the root built by the pass before.
    for (auto [brightness, expected] : {std::pair{orvel::Brightness::light, QColor(Qt::black)},
                                        std::pair{orvel::Brightness::dark, QColor(Qt::white)}}) {
        auto header = show([](QWidget* context) { return new AuthenticatedDesktopHeader(context); }, brightness);
        auto label = talvo::testing::findWidget<ElidedLabel>(header);
        // The label's WindowText colour must follow the theme: black on light and white on dark.
        EXPECT_EQ(label->palette().color(QPalette::WindowText), expected);
        // Only when TALVO_ARTIFACTS is set is a picture of the root saved to that directory, as
        // authenticated-header-light.png or authenticated-header-dark.png; dir serves only as a
        // flag.
        if (const char* dir = qgetenv("TALVO_ARTIFACTS").isEmpty() ? nullptr : "x") {
            Q_UNUSED(dir);
            root->grab().save(qEnvironmentVariable("TALVO_ARTIFACTS") + QStringLiteral("/authenticated-header-") +
                              (brightness == orvel::Brightness::light ? QStringLiteral("light") : QStringLiteral("dark")) +
                              QStringLiteral(".png"));
        }
    }
}
