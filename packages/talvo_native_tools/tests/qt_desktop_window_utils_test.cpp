#include "talvo_native_tools/desktop_window_utils/qt_desktop_window_utils.h"

#include "orvel_testing/event_loop.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

using orvel::testing::await;
using orvel::testing::runUntil;
using talvo::QtDesktopWindowUtils;

namespace {
// A real top-level window on the X display, activated so that it is "the" window of the application.
class QtWindowUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
        }
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == window.get(); }));
    }
    void TearDown() override { window.reset(); }

    QString xprop(const QString& property) {
        QProcess process;
        process.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()), property});
        process.waitForFinished(5000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    std::unique_ptr<QWidget> window;
    QtDesktopWindowUtils utils;
};
} // namespace

// On Linux the designed sizes are Qt's logical pixels (Qt applies the device pixel ratio itself); the
// Windows DPI / 110 divisor would shrink 320 x 120 to 279 x 104 at 96 DPI.
TEST_F(QtWindowUtilsTest, ResizeGivesTheDesignedLogicalSize) {
    for (const QSize designed : {QSize(320, 120), QSize(450, 600)}) {
        await(utils.resize(designed.height(), designed.width()));
        EXPECT_TRUE(runUntil([&] { return window->size() == designed; }))
            << window->width() << "x" << window->height();
    }
}

TEST_F(QtWindowUtilsTest, FloatingTogglesStaysOnTopWithoutRecreatingTheWindow) {
    const WId before = window->winId();
    int hides = 0;
    QObject::connect(window->windowHandle(), &QWindow::visibleChanged, window.get(), [&](bool visible) {
        if (!visible) {
            ++hides;
        }
    });
    await(utils.setWindowFloating(true));
    EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    await(utils.setWindowFloating(false));
    EXPECT_FALSE(window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    orvel::testing::drainEvents();
    EXPECT_EQ(window->winId(), before);
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(QtWindowUtilsTest, InitializeRemovesTheCaption) {
    await(utils.initialize());
    EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->isVisible());
    // The frameless hint reaches the window manager as Motif hints without decorations.
    // Fields: flags, functions, decorations, ...; the decorations flag (2) is set and no decoration asked.
    const auto noDecorations = [&] {
        const QStringList fields = xprop(QStringLiteral("_MOTIF_WM_HINTS")).section(u'=', 1).split(u',');
        return fields.size() >= 3 && (fields[0].trimmed().toUInt(nullptr, 16) & 2) && fields[2].trimmed() == QStringLiteral("0x0");
    };
    EXPECT_TRUE(runUntil(noDecorations)) << xprop(QStringLiteral("_MOTIF_WM_HINTS")).toStdString();
}

TEST_F(QtWindowUtilsTest, BrightnessSetsTheGtkThemeVariant) {
    await(utils.setBrightness(talvo::Brightness::dark));
    EXPECT_TRUE(runUntil([&] { return xprop(QStringLiteral("_GTK_THEME_VARIANT")).endsWith(QStringLiteral("\"dark\"")); }));
    await(utils.setBrightness(talvo::Brightness::light));
    EXPECT_TRUE(runUntil([&] { return xprop(QStringLiteral("_GTK_THEME_VARIANT")).endsWith(QStringLiteral("\"light\"")); }));
}

TEST_F(QtWindowUtilsTest, MinimizeMinimizesTheWindow) {
    await(utils.minimize());
    EXPECT_TRUE(window->isMinimized());
}

TEST_F(QtWindowUtilsTest, ClosePostsTheClose) {
    await(utils.close());
    EXPECT_TRUE(window->isVisible()); // posted, not done during the call
    EXPECT_TRUE(runUntil([&] { return !window->isVisible(); }));
}

TEST(DesktopWindowUtilsInstance, IsTheQtBackEndOnLinux) {
    EXPECT_NE(dynamic_cast<QtDesktopWindowUtils*>(talvo::DesktopWindowUtils::instance().get()), nullptr);
}

// At start-up the window calls come before the window is shown, and before a window manager activates
// it: they wait for it and apply to it, and nothing is logged as missing.
TEST(QtWindowUtilsBeforeTheWindow, CallsWaitForTheWindowAndApplyToIt) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
    }
    QtDesktopWindowUtils utils;
    ::testing::internal::CaptureStdout();
    auto resize = utils.resize(120, 320);
    auto floating = utils.setWindowFloating(true);
    orvel::testing::drainEvents();

    QWidget window;
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.resize(400, 300);
    window.show();
    await(std::move(resize));
    await(std::move(floating));
    const std::string log = ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE(runUntil([&] { return window.size() == QSize(320, 120); })) << window.width();
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(log.find("No active window found"), std::string::npos) << log;
}
