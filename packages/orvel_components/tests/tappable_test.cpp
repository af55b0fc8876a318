#include "test_window.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/tappable.h"

#include "orvel_testing/event_loop.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::runUntil;

namespace {
struct Fixture {
    int taps = 0;
    Button* button;
    std::unique_ptr<App> window;

    explicit Fixture(bool withCallback) {
        button = new Button(QStringLiteral("Drücken"), withCallback ? std::function<void()>([this] { ++taps; }) : nullptr);
        auto home = new QWidget;
        button->setParent(home);
        button->setGeometry(40, 40, 160, 40);
        window = orvel::testing::makeWindow(home, QSize(300, 200));
        orvel::testing::drainEvents();
    }
};

void waitMs(int ms) {
    QElapsedTimer timer;
    timer.start();
    runUntil([&] { return timer.elapsed() >= ms; }, std::chrono::milliseconds(ms + 1000));
}
} // namespace

TEST(Tappable, ButtonWithoutCallbackNeitherPressesNorAnimates) {
    Fixture f(false);
    EXPECT_EQ(f.button->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(f.button->cursor().shape(), Qt::PointingHandCursor);
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(80, 20));
    EXPECT_FALSE(f.button->isPressed());
    waitMs(250);
    EXPECT_DOUBLE_EQ(f.button->scale(), 1.0);
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(80, 20));
    QTest::keyClick(f.button, Qt::Key_Space);
    waitMs(150);
    EXPECT_DOUBLE_EQ(f.button->scale(), 1.0);
}

TEST(Tappable, PressScalesToPointEightAndTapCallsOnce) {
    Fixture f(true);
    EXPECT_EQ(f.button->cursor().shape(), Qt::PointingHandCursor);
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(80, 20));
    EXPECT_TRUE(f.button->isPressed());
    EXPECT_TRUE(runUntil([&] { return f.button->scale() <= kPressedScale + 0.001; }, std::chrono::milliseconds(800)));
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(80, 20));
    EXPECT_EQ(f.taps, 1);
    EXPECT_FALSE(f.button->isPressed());
    EXPECT_TRUE(runUntil([&] { return f.button->scale() >= 0.999; }, std::chrono::milliseconds(800)));
}

TEST(Tappable, HoldingLongerThanASecondRestoresTheSize) {
    Fixture f(true);
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(80, 20));
    waitMs(500);
    EXPECT_TRUE(f.button->isPressed());
    EXPECT_LT(f.button->scale(), 0.9);
    // Still held: the safety timer alone brings it back.
    EXPECT_TRUE(runUntil([&] { return !f.button->isPressed() && f.button->scale() >= 0.999; }, std::chrono::milliseconds(1500)));
    EXPECT_EQ(f.taps, 0);
}

TEST(Tappable, EnterAndSpaceActivateWithAShortPress) {
    Fixture f(true);
    f.button->setFocus();
    EXPECT_EQ(f.button->focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(f.button, Qt::Key_Return);
    QTest::keyClick(f.button, Qt::Key_Space);
    EXPECT_EQ(f.taps, 2);
    EXPECT_DOUBLE_EQ(f.button->targetScale(), kPressedScale);
    EXPECT_TRUE(runUntil([&] { return f.button->scale() >= 0.999 && f.button->targetScale() == 1.0; },
                         std::chrono::milliseconds(1000)));
}

TEST(Tappable, HoverAndFocusLayTheGreyOverlay) {
    Fixture f(true);
    const QPoint inside(6, 20);
    const QColor plain = orvel::testing::pixelAt(f.button, inside);
    QEnterEvent enter(QPointF(6, 20), QPointF(6, 20), QPointF(6, 20));
    QCoreApplication::sendEvent(f.button, &enter);
    EXPECT_TRUE(f.button->isHovered());
    const QColor hovered = orvel::testing::pixelAt(f.button, inside);
    // 30 % of grey 0xBDBDBD over the primary blue.
    const QColor blue(0xFF2196F3);
    const auto mix = [](int over, int under) { return qRound(over * 0.3 + under * 0.7); };
    EXPECT_TRUE(orvel::testing::near(plain, blue)) << plain.name().toStdString();
    EXPECT_TRUE(orvel::testing::near(hovered, QColor(mix(0xBD, blue.red()), mix(0xBD, blue.green()), mix(0xBD, blue.blue())), 4))
        << hovered.name().toStdString();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(f.button, &leave);
    EXPECT_TRUE(orvel::testing::near(orvel::testing::pixelAt(f.button, inside), blue));

    // Focus from the keyboard shows the overlay; the focus a window hands out when it opens does not.
    f.button->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(f.button->hasFocusFlag());
    f.button->clearFocus();
    QTest::keyClick(f.window.get(), Qt::Key_Tab);
    EXPECT_TRUE(f.button->hasFocus());
    EXPECT_TRUE(f.button->hasFocusFlag());
    EXPECT_FALSE(orvel::testing::near(orvel::testing::pixelAt(f.button, inside), blue, 10));
}
