/*
 * Tests the desktop frame: the header's buttons and window requests, its theme colours, dragging
 * the window from it, how the first logo is read, the window background's tint and contrast, the
 * contrast helpers, and the markdown page's deferred load. Header tests install a recording
 * `DesktopWindowUtils` in `SetUp` and remove it in `TearDown`, so each window request the frame
 * makes shows up by name in `utils->calls`.
 */
#include "orvel_components/themes/app_theme.h"
#include "talvo_frame/contrast.h"
#include "talvo_frame/desktop_container.h"
#include "talvo_frame/desktop_header.h"
#include "talvo_frame/talvo_asset.h"
#include "talvo_frame/translucent_container.h"

#include "orvel_components/themes/app.h"
#include "orvel_testing/event_loop.h"
#include "orvel_testing/pointer_drag.h"
#include "talvo_native_tools/desktop_window_utils/desktop_window_utils.h"

#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace talvo;
using orvel::testing::runUntil;

namespace {
// Records which window operations the frame asked for.
class RecordingWindowUtils : public DesktopWindowUtils {
public:
    // Names of the requested operations, in the order the coroutines ran.
    QStringList calls;
    // Each override only records its name; tests wait with `runUntil` instead of reading `calls`
    // right after a click.
    QCoro::Task<> initialize() override { co_return calls.append(QStringLiteral("initialize")); }
    QCoro::Task<> resize(double, double) override { co_return calls.append(QStringLiteral("resize")); }
    QCoro::Task<> setWindowFloating(bool) override { co_return calls.append(QStringLiteral("floating")); }
    QCoro::Task<> setBrightness(Brightness) override { co_return calls.append(QStringLiteral("brightness")); }
    QCoro::Task<> enableWindowDrag() override { co_return calls.append(QStringLiteral("drag")); }
    QCoro::Task<> minimize() override { co_return calls.append(QStringLiteral("minimize")); }
    QCoro::Task<> close() override { co_return calls.append(QStringLiteral("close")); }
};

class DesktopHeaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        utils = std::make_shared<RecordingWindowUtils>();
        // The frame reaches window operations through this global slot. `TearDown` clears it so no
        // later test sees this recorder.
        DesktopWindowUtils::install(utils);
    }
    void TearDown() override { DesktopWindowUtils::install(nullptr); }

    std::unique_ptr<orvel::App> show(DesktopHeader* header) {
        // The German locale fixes the tooltip texts the tests search for; 36 is the header's
        // height.
        auto app = std::make_unique<orvel::App>(orvel::Brightness::light, QLocale(QLocale::German), header);
        app->resize(600, 36);
        app->show();
        // Lets layout and showing finish before any geometry is read.
        orvel::testing::drainEvents();
        return app;
    }
    // Matches on the tooltip text. Null when nothing matches, which tests use to assert that a
    // button is absent.
    HeaderTappable* button(QWidget* root, const QString& tooltip) {
        for (auto candidate : root->findChildren<HeaderTappable*>()) {
            if (candidate->tooltipText() == tooltip) {
                return candidate;
            }
        }
        return nullptr;
    }

    std::shared_ptr<RecordingWindowUtils> utils;
};
} // namespace

// First in this program, before anything else has loaded an image: the logo on the first screen is read
// without loading the image format plugins (five shared libraries the first paint does not need).
TEST(TalvoAssetTest, LogoIsReadWithoutLoadingImageFormatPlugins) {
    const QPixmap logo = TalvoAsset::logo().toAssetImage();
    EXPECT_FALSE(logo.isNull());
    EXPECT_GT(logo.width(), 16);
    // On Linux this file lists every shared object mapped into the process, so any loaded image
    // format plugin shows up as a path.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("/imageformats/"));
}

TEST_F(DesktopHeaderTest, IsThirtySixHighWithMinimiseAndCloseAtTheEnd) {
    auto header = new DesktopHeader(orvel::Brightness::light, {});
    auto app = show(header);
    EXPECT_EQ(header->height(), kDesktopHeaderHeight);
    HeaderTappable* minimize = button(header, QStringLiteral("Minimieren"));
    HeaderTappable* close = button(header, QStringLiteral("Schließen"));
    ASSERT_NE(minimize, nullptr);
    ASSERT_NE(close, nullptr);
    // Empty actions `{}` give no settings button.
    EXPECT_EQ(button(header, QStringLiteral("Einstellungen")), nullptr);
    EXPECT_LT(minimize->geometry().right(), close->geometry().left());
    EXPECT_EQ(close->size(), QSize(32, 32));
    EXPECT_EQ(close->accessibleName(), QStringLiteral("Schließen"));

    QTest::mouseClick(minimize, Qt::LeftButton, {}, minimize->rect().center());
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    // Both clicks may complete later, so this waits until two calls have arrived, then checks
    // their order.
    EXPECT_TRUE(runUntil([&] { return utils->calls.size() == 2; }));
    EXPECT_EQ(utils->calls, QStringList({QStringLiteral("minimize"), QStringLiteral("close")}));
}

// A theme switch while the screen is open (the settings page) repaints the header in the new theme.
TEST_F(DesktopHeaderTest, FollowsAThemeSwitchWhileShown) {
    // Test `BrandButtonHasATooltipOnlyWithAHomeAction` shows the third callable is the home
    // action; both no-op callables are enough to build the full header.
    auto header = new DesktopHeader(orvel::Brightness::light, {nullptr, [] {}, [] {}});
    auto app = show(header);
    auto name = header->findChild<QLabel*>();
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(name->text(), QStringLiteral("Talvo"));
    HeaderTappable* close = button(header, QStringLiteral("Schließen"));
    ASSERT_NE(close, nullptr);
    // Dark first, then back to light, so both directions of the switch are covered.
    for (auto brightness : {orvel::Brightness::dark, orvel::Brightness::light}) {
        app->setBrightness(brightness);
        orvel::testing::drainEvents();
        const QColor text = name->palette().color(QPalette::WindowText);
        const QColor background = orvel::AppTheme::of(brightness).palette.background;
        // Lightness runs from 0 to 255, so the gap must be over half the range.
        EXPECT_GT(qAbs(text.lightness() - background.lightness()), 128) << "the name is readable";
        EXPECT_EQ(text, headerForeground(brightness));
        // Only RGB is compared: a button with an action is translucent, as the last header test
        // shows.
        EXPECT_EQ(close->buttonBackground().rgb(),
                  (brightness == orvel::Brightness::light ? QColor(0xFFEEEEEE) : QColor(0xFF424242)).rgb());
    }
}

TEST_F(DesktopHeaderTest, BrandButtonHasATooltipOnlyWithAHomeAction) {
    int home = 0;
    auto withHome = new DesktopHeader(orvel::Brightness::light, {nullptr, [] {}, [&] { ++home; }});
    auto app = show(withHome);
    EXPECT_EQ(withHome->brandButton()->tooltipText(), QStringLiteral("Zur Startseite"));
    QTest::mouseClick(withHome->brandButton(), Qt::LeftButton, {}, withHome->brandButton()->rect().center());
    EXPECT_EQ(home, 1);
    EXPECT_NE(button(withHome, QStringLiteral("Einstellungen")), nullptr);

    DesktopHeader without(orvel::Brightness::light, {});
    EXPECT_TRUE(without.brandButton()->tooltipText().isEmpty());
    EXPECT_FALSE(without.brandButton()->isTapEnabled());
}

TEST_F(DesktopHeaderTest, DraggingTheFreeHeaderMovesTheWindowButNotFromAButton) {
    auto header = new DesktopHeader(orvel::Brightness::light, {});
    auto app = show(header);
    auto handle = header->findChild<WindowsDraggableHeader*>();
    ASSERT_NE(handle, nullptr);
    // Mid-height of the 36-high header, at x 300, away from the buttons at the end.
    const QPoint free(300, 18);
    QTest::mousePress(handle, Qt::LeftButton, {}, free);
    QTest::mouseMove(handle, free + QPoint(30, 0));
    // This explicit move reports the left button as held in `buttons`, which is what drag
    // detection reads.
    QMouseEvent move(QEvent::MouseMove, QPointF(free + QPoint(30, 0)), handle->mapToGlobal(QPointF(free + QPoint(30, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, free + QPoint(30, 0));
    EXPECT_TRUE(runUntil([&] { return utils->calls.contains(QStringLiteral("drag")); }));

    utils->calls.clear();
    HeaderTappable* close = button(header, QStringLiteral("Schließen"));
    // (16, 16) is the centre of the 32×32 close button; the move to x 40 leaves its area.
    QTest::mousePress(close, Qt::LeftButton, {}, QPoint(16, 16));
    QMouseEvent buttonMove(QEvent::MouseMove, QPointF(40, 16), close->mapToGlobal(QPointF(40, 16)), Qt::NoButton,
                           Qt::LeftButton, {});
    QCoreApplication::sendEvent(close, &buttonMove);
    orvel::testing::drainEvents();
    EXPECT_FALSE(utils->calls.contains(QStringLiteral("drag")));
}

TEST_F(DesktopHeaderTest, TheHeaderStillMovesTheWindowAboveContentThatScrollsByDragging) {
    // Eighty lines are taller than the 400-high window, so the area has room to scroll.
    auto scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    QStringList lines;
    for (int line = 0; line < 80; ++line) {
        lines << QStringLiteral("Zeile %1").arg(line);
    }
    scroll->setWidget(new QLabel(lines.join(u'\n')));
    auto container = new DesktopContainer(QStringLiteral("Verlauf"), scroll, {});
    orvel::App app(orvel::Brightness::light, QLocale(QLocale::German), container);
    app.resize(600, 400);
    app.show();
    orvel::testing::drainEvents();
    QWindow* window = app.windowHandle();
    auto handle = container->findChild<WindowsDraggableHeader*>();
    ASSERT_NE(handle, nullptr);

    const QPoint onHeader = handle->mapTo(&app, QPoint(handle->width() / 2, handle->height() / 2));
    // Dragging through the window, not a widget, makes the events go through Qt's normal
    // hit-testing, as a real pointer would.
    orvel::testing::mouseDrag(window, onHeader, onHeader + QPoint(0, 120));
    EXPECT_TRUE(runUntil([&] { return utils->calls.contains(QStringLiteral("drag")); }));
    // The drag started on the header must not also scroll the content under it.
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);

    utils->calls.clear();
    const QPoint inContent = scroll->mapTo(&app, scroll->rect().center());
    // An upward drag of 120 in the content should scroll it by at least 60.
    orvel::testing::mouseDrag(window, inContent, inContent - QPoint(0, 120));
    orvel::testing::drainEvents();
    EXPECT_GE(scroll->verticalScrollBar()->value(), 60) << "the content scrolls by dragging";
    EXPECT_FALSE(utils->calls.contains(QStringLiteral("drag"))) << "and the window stays where it is";
}

TEST_F(DesktopHeaderTest, HeaderButtonsAreTranslucentWithAnActionAndOpaqueWithout) {
    // Same light tint with an action, but at alpha 0.7; without one, the dark button's fill is
    // opaque.
    HeaderTappable withAction(orvel::Brightness::light, QStringLiteral("a"), [] {}, new QWidget);
    HeaderTappable without(orvel::Brightness::dark, QStringLiteral("b"), nullptr, new QWidget);
    EXPECT_EQ(withAction.buttonBackground().rgb(), QColor(0xFFEEEEEE).rgb());
    EXPECT_NEAR(withAction.buttonBackground().alphaF(), 0.7, 0.01);
    EXPECT_EQ(without.buttonBackground(), QColor(0xFF424242));
}

// Translucent only with a compositor, and then a tint that keeps the theme's text at 4.5:1 or better over
// anything behind the window (the worst case: black behind the white tint, white behind the black one).
TEST(WindowBackground, FollowsThemeModeTranslucencyAndTheCompositor) {
    // Rows read: theme mode, translucency setting, platform brightness, compositor present,
    // expected RGB, expected alpha below 255. `system` follows `platformLight`. Turning
    // translucency off or having no compositor gives an opaque result.
    const struct {
        AppThemeMode mode;
        bool translucent;
        bool platformLight;
        bool compositing;
        QColor rgb;
        bool seeThrough;
    } cases[] = {
        {AppThemeMode::dark, true, true, true, Qt::black, true},
        {AppThemeMode::light, true, false, true, Qt::white, true},
        {AppThemeMode::system, true, false, true, Qt::black, true},
        {AppThemeMode::system, true, true, true, Qt::white, true},
        {AppThemeMode::light, true, true, false, Qt::white, false},
        {AppThemeMode::dark, true, true, false, Qt::black, false},
        {AppThemeMode::light, false, false, true, Qt::white, false},
        {AppThemeMode::dark, false, true, true, Qt::black, false},
        {AppThemeMode::system, false, false, true, Qt::black, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.mode) << c.translucent << c.platformLight << c.compositing);
        AppSettings settings;
        settings.themeMode = c.mode;
        settings.translucent = c.translucent;
        const QColor background = windowBackground(settings, c.platformLight, c.compositing);
        EXPECT_EQ(background.rgb(), QColor(c.rgb).rgb());
        EXPECT_EQ(background.alpha() < 255, c.seeThrough);
        // A black tint pairs with the dark theme's text, a white one with the light theme's.
        const bool dark = QColor(c.rgb) == QColor(Qt::black);
        const QColor text = (dark ? orvel::AppTheme::dark() : orvel::AppTheme::light()).palette.foreground;
        // Black, white and mid-grey stand in for any desktop behind the window; the tint is
        // composited over each before the ratio is taken.
        for (const QColor behind : {QColor(Qt::black), QColor(Qt::white), QColor(0x80, 0x80, 0x80)}) {
            EXPECT_GE(contrastRatio(text, composite(background, behind)), 4.5) << behind.name().toStdString();
        }
    }
}

TEST(Contrast, MatchesKnownRatios) {
    // 21 is the largest ratio possible (black on white), and 1 is a colour against itself.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    // This grey against white lands just above the 4.5 minimum the window background must keep.
    EXPECT_NEAR(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 0.001);
    // A fully transparent colour composited over black leaves black.
    EXPECT_EQ(composite(QColor(255, 255, 255, 0), Qt::black), QColor(Qt::black));
}

TEST(MarkdownAssetPage, LoadsTheAssetAfterShowingTheProgress) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("about.md"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# Über Talvo\n\nDiktieren überall.");
    file.close();
    orvel::App app(orvel::Brightness::dark, QLocale(QLocale::German), nullptr);
    // The first argument supplies the page's title from a widget; `path` is the temporary markdown
    // file.
    auto page = new MarkdownAssetPage([](const QWidget*) { return QStringLiteral("Über"); }, path, &app);
    app.setHome(page);
    // Right after `setHome` the file is not read yet: loading waits until the progress has been
    // shown.
    EXPECT_FALSE(page->isLoaded());
    EXPECT_TRUE(runUntil([&] { return page->isLoaded(); }));
    EXPECT_EQ(page->markdown(), QStringLiteral("# Über Talvo\n\nDiktieren überall."));
}
