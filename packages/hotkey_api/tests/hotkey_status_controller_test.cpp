/*
 * Tests the key table, HotkeyEvent::fromMap and HotkeyStatusController against a scripted channel
 * installed as the HotkeyApiPlatform instance. Each fixture test installs that channel, routes
 * uncaught errors into a list, creates the controller and records every status it publishes.
 * Before each check, drainEvents runs the queued work so that published statuses have reached the
 * list.
 */
#include "hotkey_api/api/hotkey_api_platform.h"
#include "hotkey_api/hotkey_status_controller.h"
#include "hotkey_api/utils/physical_keyboard_helper.h"
#include "orvel_testing/event_loop.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"

#include <gtest/gtest.h>

using namespace talvo;
using orvel::testing::drainEvents;

namespace {

// Feeds channel events the way the native event channel delivers them.
class ScriptedChannel : public HotkeyApiPlatform {
public:
    // Keeps only the latest listener and ignores the error callback. Cancelling the returned
    // subscription clears the listener, after which send drops events.
    orvel::Subscription streamHotkeyEvents(OnEvent onEvent, OnError) override {
        listener = std::move(onEvent);
        return orvel::Subscription([this] { listener = nullptr; });
    }
    void send(const QVariant& event) {
        if (listener) {
            listener(event);
        }
    }
    // Builds the map shape that fromMap reads: an integer virtual-key code under "key" and a type
    // text under "type".
    void key(int code, const char* type) {
        send(QVariantMap{{QStringLiteral("key"), code}, {QStringLiteral("type"), QString::fromLatin1(type)}});
    }
    OnEvent listener;
};

// For K, 0x7000E is A's 0x70004 plus 10, because K is the eleventh letter.
constexpr PhysicalKey leftControl{0x700E0}, rightControl{0x700E4}, keyK{0x7000E};

class HotkeyStatusControllerTest : public ::testing::Test {
protected:
    // The error handler is set before the controller exists, so errors raised by its stream are
    // collected. Statuses published while starting up are discarded by the clear.
    void SetUp() override {
        channel = std::make_shared<ScriptedChannel>();
        HotkeyApiPlatform::setInstance(channel);
        orvel::setUncaughtErrorHandler([this](std::exception_ptr e) { errors << orvel::errorText(e); });
        controller = HotkeyStatusController::create();
        statusSub = controller->status().listen([this](const HotkeyStatusType& s) { statuses.push_back(s); });
        drainEvents();
        statuses.clear();
    }
    void TearDown() override {
        // Both global hooks are reset so that no test leaks its channel or error list into the
        // next one.
        HotkeyApiPlatform::setInstance(nullptr);
        orvel::setUncaughtErrorHandler(nullptr);
    }
    // Runs pending events, then hands out and empties the recorded statuses, so each check sees
    // only what happened since the previous one.
    std::vector<HotkeyStatusType> drained() {
        drainEvents();
        return std::exchange(statuses, {});
    }

    std::shared_ptr<ScriptedChannel> channel;
    std::shared_ptr<HotkeyStatusController> controller;
    orvel::Subscription statusSub;
    std::vector<HotkeyStatusType> statuses;
    QStringList errors;
};

using S = HotkeyStatusType;

} // namespace

// 107 = 58 codes from the runs (26 letters, 10 digits, 12 function keys, 10 pad digits) plus 49
// single entries, with no code shared. 0x7C is one past 0x7B, the last code of the F1-F12 run, so
// it is absent and throws.
TEST(PhysicalKeyboardHelper, TableHas107CodesAndGenericModifiersMapToTheLeftKey) {
    EXPECT_EQ(PhysicalKeyboardHelper::tableSize(), 107);
    struct Case {
        qint64 code;
        quint32 usage;
    } cases[] = {{0x41, 0x70004}, {0x5A, 0x7001D}, {0x30, 0x70027}, {0x7B, 0x70045}, {0x60, 0x70062},
                 {0x11, 0x700E0}, {0xA2, 0x700E0}, {0xA3, 0x700E4}, {0x10, 0x700E1}, {0x5C, 0x700E7},
                 {0x6E, 0x70063}, {0x5E, 0x70066}};
    for (const auto& c : cases) {
        EXPECT_EQ(PhysicalKeyboardHelper::fromPlatformKeyCode(c.code)->usage, c.usage) << std::hex << c.code;
    }
    EXPECT_THROW(PhysicalKeyboardHelper::fromPlatformKeyCode(0x7C), HotkeyEventError);
}

// Three bad maps each throw HotkeyEventError: an unknown type text, a key given as a string
// instead of a number, and a code outside the table.
TEST(HotkeyEvent, FromMapRejectsWhatTheChannelMustNotSend) {
    EXPECT_EQ(HotkeyEvent::fromMap({{QStringLiteral("key"), 0xA3}, {QStringLiteral("type"), QStringLiteral("repeat")}}),
              (HotkeyEvent{rightControl, HotkeyEventType::repeat}));
    try {
        HotkeyEvent::fromMap({{QStringLiteral("key"), 0xA3}, {QStringLiteral("type"), QStringLiteral("hold")}});
        FAIL();
    } catch (const HotkeyEventError& e) {
        EXPECT_STREQ(e.what(), "Unknown HotkeyEventType: hold");
    }
    EXPECT_THROW(HotkeyEvent::fromMap({{QStringLiteral("key"), QStringLiteral("163")}, {QStringLiteral("type"), QStringLiteral("down")}}),
                 HotkeyEventError);
    EXPECT_THROW(HotkeyEvent::fromMap({{QStringLiteral("key"), 0x7C}, {QStringLiteral("type"), QStringLiteral("down")}}),
                 HotkeyEventError);
}

// A repeat while the hotkey is already pressed publishes nothing; only down and up change the
// status.
TEST_F(HotkeyStatusControllerTest, RightControlDownRepeatUp) {
    controller->setHotkey(Hotkey{{rightControl}});
    drained();
    channel->key(0xA3, "down");
    EXPECT_EQ(drained(), std::vector<S>{S::pressed});
    channel->key(0xA3, "repeat");
    EXPECT_TRUE(drained().empty());
    channel->key(0xA3, "up");
    EXPECT_EQ(drained(), std::vector<S>{S::released});
}

TEST_F(HotkeyStatusControllerTest, CombinationNeedsAllKeysAndIgnoresOthers) {
    controller->setHotkey(Hotkey{{leftControl, keyK}});
    drained();
    channel->key(0x11, "down"); // generic Control is the left one
    channel->key(0x4A, "down"); // J is not part of the hotkey
    EXPECT_TRUE(drained().empty());
    EXPECT_EQ(controller->pressedKeys().value(), QSet<PhysicalKey>{leftControl});
    channel->key(0x4B, "down");
    EXPECT_EQ(drained(), std::vector<S>{S::pressed});
    channel->key(0x4B, "up");
    EXPECT_EQ(drained(), std::vector<S>{S::released});
    channel->key(0x4B, "down");
    // 0xA2 is the sided left Control code and maps to the same usage as 0x11. Its up therefore
    // releases the key that was pressed as generic Control.
    channel->key(0xA2, "up");
    EXPECT_EQ(drained(), (std::vector<S>{S::pressed, S::released}));
}

// Each of the three bad events (unknown code, unknown type, not a map) reaches the uncaught error
// handler and leaves no key pressed. The next valid down is still handled.
TEST_F(HotkeyStatusControllerTest, BadEventsAreUncaughtErrorsAndListeningGoesOn) {
    controller->setHotkey(Hotkey{{rightControl}});
    drained();
    channel->key(0x7C, "down");
    channel->key(0xA3, "hold");
    channel->send(QStringLiteral("not a map"));
    EXPECT_EQ(errors.size(), 3);
    EXPECT_EQ(errors[1], QStringLiteral("Unknown HotkeyEventType: hold"));
    EXPECT_TRUE(controller->pressedKeys().value().isEmpty());
    channel->key(0xA3, "down");
    EXPECT_EQ(drained(), std::vector<S>{S::pressed});
}

// Setting a hotkey clears the pressed keys and publishes released, whatever the previous status
// was.
TEST_F(HotkeyStatusControllerTest, SetHotkeyStartsReleasedFromNoKeys) {
    controller->setHotkey(Hotkey{{rightControl}});
    channel->key(0xA3, "down");
    drained();
    controller->setHotkey(Hotkey{{leftControl}});
    EXPECT_EQ(drained(), std::vector<S>{S::released});
    EXPECT_TRUE(controller->pressedKeys().value().isEmpty());
    controller->setHotkey(Hotkey{{leftControl}});
    EXPECT_EQ(drained(), std::vector<S>{S::released}) << "published even when already released";
}

// Keys from the app window and from the channel feed one shared state. handleAppKeyEvent returns
// true only for keys in the hotkey, and for every key while no hotkey is set.
TEST_F(HotkeyStatusControllerTest, AppKeyEventsShareTheStateAndAreConsumedOnlyForHotkeyKeys) {
    EXPECT_TRUE(controller->handleAppKeyEvent({keyK, AppKeyEventKind::keyDown})) << "no hotkey: every key handled";
    EXPECT_EQ(controller->status().value(), S::released);
    controller->setHotkey(Hotkey{{rightControl}});
    drained();
    EXPECT_FALSE(controller->handleAppKeyEvent({keyK, AppKeyEventKind::keyDown}));
    EXPECT_TRUE(controller->handleAppKeyEvent({rightControl, AppKeyEventKind::keyDown}));
    channel->key(0xA3, "down"); // the global source reports the same press: no change
    EXPECT_EQ(drained(), std::vector<S>{S::pressed});
    EXPECT_TRUE(controller->handleAppKeyEvent({rightControl, AppKeyEventKind::keyUp}));
    channel->key(0xA3, "up");
    EXPECT_EQ(drained(), std::vector<S>{S::released});
}
