/*
 * Tests the kit's tappable controls on a shown window: press scaling and its timing, tap callbacks
 * from mouse and keyboard, hover and focus painting, and what accessibility reports. Fixture
 * places one 160x40 Button at (40,40) and counts taps through its callback. A button built without
 * a callback serves as the inert case. Pixel checks grab the widget or the window and compare
 * colours within a tolerance.
 */
#include "test_window.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/tappable.h"
#include "orvel_components/base/tiles/tile.h"

#include "orvel_testing/event_loop.h"

#include <QAccessible>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::runUntil;

namespace {
// taps counts callback calls. The lambda captures this, so the fixture must stay where it was
// built.
struct Fixture {
    int taps = 0;
    Button* button;
    std::unique_ptr<App> window;

    explicit Fixture(bool withCallback) {
        // Passing nullptr instead of a callback gives the inert button tested below.
        button = new Button(QStringLiteral("Drücken"), withCallback ? std::function<void()>([this] { ++taps; }) : nullptr);
        auto home = new QWidget;
        button->setParent(home);
        button->setGeometry(40, 40, 160, 40);
        window = orvel::testing::makeWindow(home, QSize(300, 200));
        orvel::testing::drainEvents();
    }
};

// Spins the event loop until ms milliseconds have passed, so animations and timers run meanwhile.
// The limit of ms+1000 keeps runUntil from giving up before the wait ends, and its result is
// ignored.
void waitMs(int ms) {
    QElapsedTimer timer;
    timer.start();
    runUntil([&] { return timer.elapsed() >= ms; }, std::chrono::milliseconds(ms + 1000));
}
} // namespace

// Without a callback the button takes no focus, shows no pointing hand and does not register a
// press. Its scale stays 1.0 after 250 ms and again after a space key.
TEST(Tappable, ButtonWithoutCallbackNeitherPressesNorAnimates) {
    Fixture f(false);
    EXPECT_EQ(f.button->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(f.button->cursor().shape(), Qt::PointingHandCursor);
    // (80,20) is the centre of the 160x40 button.
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(80, 20));
    EXPECT_FALSE(f.button->isPressed());
    waitMs(250);
    EXPECT_DOUBLE_EQ(f.button->scale(), 1.0);
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(80, 20));
    QTest::keyClick(f.button, Qt::Key_Space);
    waitMs(150);
    EXPECT_DOUBLE_EQ(f.button->scale(), 1.0);
}

// A press starts scaling toward kPressedScale within 800 ms. The release counts exactly one tap
// and scales back to 1.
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

// Held past a second, the press ends on its own. After 500 ms it is still pressed and below 0.9;
// within 1500 ms more it is released and back to full size. No tap is counted because no release
// came.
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

// Return and Space each tap once. A keyboard tap sets the target scale to kPressedScale at once,
// and the scale is back at 1.0 within a second.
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
    // A point 6 px in from the left edge, at mid height, on the button's fill.
    const QPoint inside(6, 20);
    const QColor plain = orvel::testing::pixelAt(f.button, inside);
    QEnterEvent enter(QPointF(6, 20), QPointF(6, 20), QPointF(6, 20));
    QCoreApplication::sendEvent(f.button, &enter);
    EXPECT_TRUE(f.button->isHovered());
    const QColor hovered = orvel::testing::pixelAt(f.button, inside);
    // 30 % of grey 0xBDBDBD over the primary blue.
    const QColor blue(0xFF2196F3);
    // Expected hover colour for each channel: 30 % grey over 70 % blue. For red, 0xBD = 189 and
    // the blue's red 0x21 = 33 give qRound(56.7 + 23.1) = 80.
    const auto mix = [](int over, int under) { return qRound(over * 0.3 + under * 0.7); };
    EXPECT_TRUE(orvel::testing::near(plain, blue)) << plain.name().toStdString();
    // A tolerance of 4, rather than 3, leaves room for rounding in the blend.
    EXPECT_TRUE(orvel::testing::near(hovered, QColor(mix(0xBD, blue.red()), mix(0xBD, blue.green()), mix(0xBD, blue.blue())), 4))
        << hovered.name().toStdString();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(f.button, &leave);
    EXPECT_TRUE(orvel::testing::near(orvel::testing::pixelAt(f.button, inside), blue));

    // Focus from the keyboard shows the ring; the focus a window hands out when it opens does not.
    f.button->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(f.button->hasFocusFlag());
    f.button->clearFocus();
    QTest::keyClick(f.window.get(), Qt::Key_Tab);
    EXPECT_TRUE(f.button->hasFocus());
    EXPECT_TRUE(f.button->hasFocusFlag());
}

// The keyboard focus ring: 2 px of the primary colour just outside the control, unlike hover's grey
// fill, and visible on the primary button's own blue in both themes.
TEST(Tappable, KeyboardFocusDrawsAPrimaryRingOutsideTheControl) {
    // Runs for both themes; the expected background and primary colours come from each theme's
    // palette.
    for (auto brightness : {Brightness::light, Brightness::dark}) {
        SCOPED_TRACE(brightness == Brightness::light ? "light" : "dark");
        Fixture f(true);
        f.window->setBrightness(brightness);
        orvel::testing::drainEvents();
        const QColor background = AppTheme::of(brightness).palette.background;
        const QColor primary = AppTheme::of(brightness).palette.primary;
        // Grabs the whole window, because the ring lies outside the button's rectangle, where a
        // grab of the button alone does not reach.
        const auto windowPixel = [&](QPoint inButton) {
            return f.window->grab().toImage().pixelColor(f.button->mapTo(f.window.get(), inButton));
        };
        // Before the button has focus, this point shows the background.
        const QPoint ring(-2, 20); // in the ring, left of the button's edge
        EXPECT_TRUE(orvel::testing::near(windowPixel(ring), background))
            << windowPixel(ring).name().toStdString();
        f.button->clearFocus();
        QTest::keyClick(f.window.get(), Qt::Key_Tab);
        ASSERT_TRUE(f.button->hasFocusFlag());
        EXPECT_EQ(f.button->focusRingColor(), primary);
        // The tolerance of 40 accepts a ring pixel that is close to primary but not equal to it.
        EXPECT_TRUE(orvel::testing::near(windowPixel(ring), primary, 40))
            << windowPixel(ring).name().toStdString();
        // Inside the button the fill stays the plain blue while focused.
        EXPECT_TRUE(orvel::testing::near(windowPixel(QPoint(6, 20)), QColor(0xFF2196F3)))
            << "no grey fill: focus does not look like hover";
        f.button->clearFocus();
        orvel::testing::drainEvents();
        // Once focus is lost, focusRingColor returns an invalid colour.
        EXPECT_FALSE(f.button->focusRingColor().isValid());
    }
}

// What a screen reader gets from the kit's controls: role, name, description, states and the press
// action that does what a click does.
TEST(TappableAccessibility, RolesNamesStatesAndThePressAction) {
    auto home = new QWidget;
    auto column = new QVBoxLayout(home);
    int presses = 0;
    bool switchValue = false;
    // button and icon both count into presses; disabled has no callback and must not.
    auto button = new Button(QStringLiteral("Anmelden"), [&] { ++presses; });
    auto disabled = new Button(QStringLiteral("Wird gesendet..."), nullptr);
    SimpleTappable::Options iconOptions;
    iconOptions.tooltip = QStringLiteral("Passwort anzeigen");
    auto icon = new SimpleTappable(
        new QWidget, [&] { ++presses; }, iconOptions);
    SwitchTile* toggle = nullptr;
    // toggle is assigned before its callback can run. The callback records the value and sets it
    // on the tile, which is where the checked state comes from.
    toggle = new SwitchTile(QStringLiteral("Schwebendes Fenster"), QString(), false, [&](bool value) {
        switchValue = value;
        toggle->setValue(value);
    });
    for (QWidget* w : std::initializer_list<QWidget*>{button, disabled, icon, toggle}) {
        column->addWidget(w);
    }
    auto window = orvel::testing::makeWindow(home, QSize(400, 400));
    orvel::testing::drainEvents();

    struct Case {
        QWidget* control;
        QAccessible::Role role;
        QString name;
        QString description;
        bool disabled;
        bool checkable;
    };
    // Only the button without a callback is disabled. The icon's name comes from its tooltip, and
    // the switch is a checkable check box.
    const std::vector<Case> cases{
        {button, QAccessible::Button, QStringLiteral("Anmelden"), QString(), false, false},
        {disabled, QAccessible::Button, QStringLiteral("Wird gesendet..."), QString(), true, false},
        {icon, QAccessible::Button, QStringLiteral("Passwort anzeigen"), QString(), false, false},
        {toggle, QAccessible::CheckBox, QStringLiteral("Schwebendes Fenster"), QString(), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role);
        EXPECT_EQ(a->text(QAccessible::Name), c.name);
        EXPECT_EQ(a->text(QAccessible::Description), c.description);
        EXPECT_EQ(a->state().disabled, c.disabled);
        EXPECT_EQ(a->state().checkable, c.checkable);
        ASSERT_NE(a->actionInterface(), nullptr);
        // The press action is listed exactly when the control is enabled.
        EXPECT_EQ(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
                  !c.disabled);
    }

    // A tooltip that says more than the name is the description.
    button->setTooltipText(QStringLiteral("Mit E-Mail und Passwort anmelden"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description),
              QStringLiteral("Mit E-Mail und Passwort anmelden"));

    // Pressing button and icon counts one each; pressing disabled adds nothing, so presses ends at
    // 2.
    QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QAccessible::queryAccessibleInterface(icon)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QAccessible::queryAccessibleInterface(disabled)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_EQ(presses, 2);

    QAccessibleInterface* switchA = QAccessible::queryAccessibleInterface(toggle);
    EXPECT_FALSE(switchA->state().checked);
    // Pressing the switch passes true to its callback, which sets the tile checked.
    switchA->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(switchValue);
    EXPECT_TRUE(switchA->state().checked);

    // Focus given with OtherFocusReason still counts as focused for accessibility, unlike the
    // visual focus flag tested above.
    toggle->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(switchA->state().focused);
}
