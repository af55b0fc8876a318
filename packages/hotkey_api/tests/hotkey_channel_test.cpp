// The hotkey client end to end: key strokes of the plugin's (scripted) keyboard hook travel through the real
// plugin library, registrar and "hotkey_api/events" channel into the status controller.
#include "hotkey_api/api/hotkey_api_platform.h"
#include "hotkey_api/api/method_channel_hotkey_api.h"
#include "hotkey_api/hotkey_status_controller.h"

#include "../../talvo_native_tools/tests/fake_plugin.h"

#include "orvel_testing/event_loop.h"

namespace talvo {
namespace {

using orvel::testing::drainEvents;
using orvel::testing::runUntil;

constexpr PhysicalKey leftControl{0x700E0}, rightControl{0x700E4}, keyK{0x7000E};

class HotkeyChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::loadFakePlugin();
        HotkeyApiPlatform::setInstance(std::make_shared<MethodChannelHotkeyApi>(NativePluginHost::instance().messenger()));
        controller = HotkeyStatusController::create();
        statusSub = controller->status().listen([this](const HotkeyStatusType& s) { statuses.push_back(s); });
        ASSERT_TRUE(runUntil([] { return testing::fakeLogContains("hook.install"); }));
        drainEvents();
        statuses.clear();
    }
    void TearDown() override {
        statusSub.cancel();
        controller.reset();
        drainEvents();
        HotkeyApiPlatform::setInstance(nullptr);
    }
    std::vector<HotkeyStatusType> settled() {
        drainEvents();
        return std::exchange(statuses, {});
    }

    std::shared_ptr<HotkeyStatusController> controller;
    orvel::Subscription statusSub;
    std::vector<HotkeyStatusType> statuses;
};

TEST_F(HotkeyChannelTest, RightControlDownRepeatUp) {
    controller->setHotkey(Hotkey{{rightControl}});
    settled();
    talvo_fake_native_key(0xA3, 1);
    EXPECT_EQ(settled(), std::vector{HotkeyStatusType::pressed});
    talvo_fake_native_key(0xA3, 1); // held: the plugin reports a repeat
    EXPECT_TRUE(settled().empty());
    talvo_fake_native_key(0xA3, 0);
    EXPECT_EQ(settled(), std::vector{HotkeyStatusType::released});
}

TEST_F(HotkeyChannelTest, LeftControlAndKWithGenericControlAndAnIgnoredKey) {
    controller->setHotkey(Hotkey{{leftControl, keyK}});
    settled();
    talvo_fake_native_key(0x11, 1); // generic Control is the left Control key
    talvo_fake_native_key(0x4A, 1); // J is not part of the hotkey
    EXPECT_TRUE(settled().empty());
    talvo_fake_native_key(0x4B, 1);
    EXPECT_EQ(settled(), std::vector{HotkeyStatusType::pressed});
    talvo_fake_native_key(0x11, 0);
    EXPECT_EQ(settled(), std::vector{HotkeyStatusType::released});
    talvo_fake_native_key(0xA2, 1); // the sided code of the same key
    EXPECT_EQ(settled(), std::vector{HotkeyStatusType::pressed});
    talvo_fake_native_key(0x4B, 0);
    talvo_fake_native_key(0xA2, 0);
    talvo_fake_native_key(0x4A, 0);
    EXPECT_EQ(settled(), std::vector{HotkeyStatusType::released});
}

TEST_F(HotkeyChannelTest, EndingTheStreamRemovesTheHook) {
    controller.reset();
    ASSERT_TRUE(runUntil([] { return testing::fakeLogContains("hook.uninstall"); }));
}

} // namespace
} // namespace talvo
