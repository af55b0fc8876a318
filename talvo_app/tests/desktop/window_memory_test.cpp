/*
 * Tests window placement, edge detection and WindowMemory. placeOnScreens and edgesAt are checked
 * as pure functions over fixed tables. WindowMemory resizes a window through a DesktopWindowUtils
 * and remembers each view's geometry in QSettings; its resize takes height then width, so
 * resize(600, 450) is the expanded 450x600 view and resize(120, 320) the compact 320x120 one. A
 * restart is modelled by a second WindowMemory on a new window over the same QSettings.
 */
#include "talvo_app/desktop/edge_resizer.h"
#include "talvo_app/desktop/window_memory.h"
#include "talvo_app/desktop/window_placement.h"

#include "orvel_testing/event_loop.h"
#include "talvo_native_tools/desktop_window_utils/device_pixel_ratio.h"
#include "talvo_native_tools/desktop_window_utils/qt_desktop_window_utils.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <gtest/gtest.h>

using orvel::testing::await;
using orvel::testing::runUntil;
using talvo::WindowPlacement;

namespace {

TEST(WindowPlacement, LandsFullyVisibleOnItsScreenOrThePrimaryOne) {
    // The first screen is treated as the primary one when a remembered screen is gone.
    const QList<talvo::ScreenArea> screens{{QStringLiteral("left"), QRect(0, 0, 1920, 1040)},
                                           {QStringLiteral("right"), QRect(1920, 0, 1280, 1024)}};
    // Worked cases: 3000+450 passes the right screen's edge at 3200, so x becomes 2750 and y
    // becomes 1024-600=424; centred on the left screen gives (1920-450)/2=735 and
    // (1040-600)/2=220.
    const struct {
        const char* name;
        WindowPlacement remembered;
        QRect expected;
    } cases[] = {
        {"kept where it was",
         {QRect(2000, 100, 450, 600), QStringLiteral("right")},
         QRect(2000, 100, 450, 600)},
        {"pushed back inside its screen",
         {QRect(3000, 800, 450, 600), QStringLiteral("right")},
         QRect(2750, 424, 450, 600)},
        {"its screen is gone: centred on the primary",
         {QRect(4000, 100, 450, 600), QStringLiteral("gone")},
         QRect(735, 220, 450, 600)},
        {"larger than the screen: shrunk to it",
         {QRect(-50, -50, 2500, 1200), QStringLiteral("left")},
         QRect(0, 0, 1920, 1040)},
    };
    // The case name is printed with a failure, identifying which rule broke.
    for (const auto& c : cases) {
        EXPECT_EQ(talvo::placeOnScreens(c.remembered, screens), c.expected) << c.name;
    }
}

TEST(EdgeResizer, FindsTheEdgesNearTheBorder) {
    // Each case with edges lies within 2 px of a border of the 450x600 window, corners give two
    // edges, and a point outside the width gives none.
    const QSize window(450, 600);
    const struct {
        QPoint position;
        Qt::Edges edges;
    } cases[] = {
        {{225, 300}, {}},
        {{2, 300}, Qt::LeftEdge},
        {{447, 300}, Qt::RightEdge},
        {{225, 598}, Qt::BottomEdge},
        {{1, 1}, Qt::LeftEdge | Qt::TopEdge},
        {{449, 599}, Qt::RightEdge | Qt::BottomEdge},
        {{460, 300}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(talvo::edgesAt(window, c.position, talvo::EdgeResizer::kMargin), c.edges)
            << c.position.x() << "," << c.position.y();
    }
}

// Each view comes back with the size and place the user gave it, after the program starts again; the
// expanded view opens at its designed size the first time and never gets smaller than that.
TEST(WindowMemory, EachViewKeepsItsSizeAndPlaceAcrossRestarts) {
    // Cleared so the first start finds no remembered geometry.
    QSettings().clear();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The user's rectangles are relative to the available geometry, so they stay on screen
    // whatever the panel layout.
    const QRect expandedByUser(screen.left() + 100, screen.top() + 80, 520, 680);
    const QPoint compactByUser(screen.left() + 700, screen.top() + 500);
    {
        QWidget window;
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.show();
        auto memory =
            std::make_shared<talvo::WindowMemory>(std::make_shared<talvo::QtDesktopWindowUtils>(), &window);
        // The first expanded resize gives the designed 450x600 and also sets it as the minimum
        // size.
        await(memory->resize(600, 450));
        ASSERT_TRUE(runUntil([&] { return window.size() == QSize(450, 600); }))
            << window.width() << "x" << window.height();
        EXPECT_EQ(window.minimumSize(), QSize(450, 600));
        // The user makes the expanded view larger than designed, at 520x680.
        window.setGeometry(expandedByUser);
        ASSERT_TRUE(runUntil([&] { return window.geometry() == expandedByUser; }));

        await(memory->resize(120, 320));
        ASSERT_TRUE(runUntil([&] { return window.size() == QSize(320, 120); }));
        window.move(compactByUser);
        ASSERT_TRUE(runUntil([&] { return window.pos() == compactByUser; }));
        // Coming back from the compact view restores the user's expanded rectangle, not the
        // designed size.
        await(memory->resize(600, 450));
        EXPECT_TRUE(runUntil([&] { return window.geometry() == expandedByUser; }))
            << "back from the compact view";
        await(memory->resize(120, 320));
        ASSERT_TRUE(
            runUntil([&] { return window.pos() == compactByUser && window.size() == QSize(320, 120); }));
        // The program ends in the compact view.
    }
    // The block above has ended, destroying the first window and memory, so only what QSettings
    // kept reaches this new pair.
    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.show();
    auto memory =
        std::make_shared<talvo::WindowMemory>(std::make_shared<talvo::QtDesktopWindowUtils>(), &window);
    // Starting in the compact view restores the compact place the user chose, at 320x120.
    await(memory->resize(120, 320));
    EXPECT_TRUE(runUntil([&] { return window.geometry() == QRect(compactByUser, QSize(320, 120)); }))
        << window.x() << "," << window.y() << " " << window.width() << "x" << window.height();
    await(memory->resize(600, 450));
    EXPECT_TRUE(runUntil([&] { return window.geometry() == expandedByUser; }))
        << window.x() << "," << window.y() << " " << window.width() << "x" << window.height();
    // Cleared again so later tests start without remembered views.
    QSettings().clear();
}

// A back end that sizes the window by a rule of its own, as the Windows one does (DPI / 110, at 96 DPI).
class ScaledWindowUtils : public talvo::QtDesktopWindowUtils {
public:
    // Converts the design size to this back end's pixels before the Qt resize, as a platform with
    // its own scaling rule would.
    QCoro::Task<> resize(double height, double width) override {
        const QSize size = windowSize(height, width);
        return QtDesktopWindowUtils::resize(size.height(), size.width());
    }
    QSize windowSize(double height, double width) const override {
        // With the comment's divisor of 110, 96/110 is about 0.873, so 450x600 becomes 392x523 and
        // 320x120 becomes 279x104, as the expected sizes below show with the fractions dropped.
        const double ratio = 96 / talvo::window_ratio::kDpiDivisor;
        return QSize(talvo::window_ratio::toPixels(width, ratio), talvo::window_ratio::toPixels(height, ratio));
    }
};

// Each view opens at the size its platform gives it, at the first start and after a restart alike (the
// remembered place must not bring the designed size of another scale); the expanded one never gets
// smaller than that.
TEST(WindowMemory, ViewsOpenAtThePlatformsDesignedSizeAtEveryStart) {
    QSettings().clear();
    // Both passes share QSettings, so the second opens with the geometry remembered by the first.
    for (const char* start : {"first start", "restart"}) {
        SCOPED_TRACE(start);
        QWidget window;
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.show();
        auto memory = std::make_shared<talvo::WindowMemory>(std::make_shared<ScaledWindowUtils>(), &window);
        await(memory->resize(600, 450));
        EXPECT_TRUE(runUntil([&] { return window.size() == QSize(392, 523); }))
            << window.width() << "x" << window.height();
        // The minimum is the scaled designed size, not the unscaled 450x600.
        EXPECT_EQ(window.minimumSize(), QSize(392, 523));
        await(memory->resize(120, 320));
        EXPECT_TRUE(runUntil([&] { return window.size() == QSize(279, 104); }))
            << window.width() << "x" << window.height();
        // The user never resized, so returning to expanded gives the scaled designed size again.
        await(memory->resize(600, 450));
        EXPECT_TRUE(runUntil([&] { return window.size() == QSize(392, 523); }))
            << window.width() << "x" << window.height();
    }
    QSettings().clear();
}

} // namespace
