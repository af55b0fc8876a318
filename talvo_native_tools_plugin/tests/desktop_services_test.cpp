#include "common/desktop_services_plugin.h"
#include "plugin_host.h"
#include "recording_backend.h"

#include <gtest/gtest.h>

namespace talvo_native_tools::testing {
namespace {

using Kind = Envelope::Kind;

class DesktopServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = std::make_shared<RecordingBackend>();
        DesktopServicesPlugin::RegisterWithRegistrar(
            std::make_unique<plugin_runtime::PluginRegistrar>(host.registrar.handle()), backend);
    }

    static EncodableValue event(int key, const char* type) { return EncodableMap{{"key", key}, {"type", type}}; }

    PluginHost host;
    std::shared_ptr<RecordingBackend> backend;
};

TEST_F(DesktopServicesTest, HotkeyEventsReportDownRepeatAndUp) {
    ASSERT_EQ(host.listen(kHotkeyEventsChannel).kind, Kind::success);
    backend->pressKey(0xA3, true);
    backend->pressKey(0xA3, true);
    backend->pressKey(0x4B, true);
    backend->pressKey(0xA3, false);
    backend->pressKey(0x4B, false);
    backend->pressKey(0xA3, true);
    EXPECT_EQ(host.eventValues(kHotkeyEventsChannel),
              (std::vector<EncodableValue>{event(0xA3, "down"), event(0xA3, "repeat"), event(0x4B, "down"),
                                           event(0xA3, "up"), event(0x4B, "up"), event(0xA3, "down")}));
}

TEST_F(DesktopServicesTest, HotkeyEventsSkipOurOwnInjectionsAndKeysOutsideTheTable) {
    host.listen(kHotkeyEventsChannel);
    backend->pressKey(0x41, true, /*injectedByTalvo=*/true);
    backend->pressKey(0x7C, true); // F13: not in the application's key table
    backend->pressKey(0xE7, true); // the packet key of typed Unicode text
    backend->pressKey(0x41, true, /*injectedByTalvo=*/false);
    EXPECT_EQ(host.eventValues(kHotkeyEventsChannel), (std::vector<EncodableValue>{event(0x41, "down")}));
}

TEST_F(DesktopServicesTest, KeyTableHasTheApplicationsKeys) {
    int count = 0;
    for (int vk = 0; vk < 256; ++vk) count += isHotkeyTableKey(vk) ? 1 : 0;
    EXPECT_EQ(count, 107);
    EXPECT_FALSE(isHotkeyTableKey(0x7C));
    EXPECT_TRUE(isHotkeyTableKey(0x5E));
}

TEST_F(DesktopServicesTest, CancelRemovesTheHook) {
    host.listen(kHotkeyEventsChannel);
    EXPECT_EQ(host.cancel(kHotkeyEventsChannel).kind, Kind::success);
    backend->pressKey(0x41, true);
    EXPECT_TRUE(host.eventValues(kHotkeyEventsChannel).empty());
    EXPECT_EQ(backend->log, (std::vector<std::string>{"hook.install", "hook.uninstall"}));
    EXPECT_TRUE(isError(host.cancel(kHotkeyEventsChannel), "error", "No active stream to cancel"));
}

TEST_F(DesktopServicesTest, DesktopAutopasteTypesOrPastes) {
    auto typed = host.call(kDesktopAutopasteChannel, "pasteIntoCursor", EncodableMap{{"text", "eins"}});
    auto pasted = host.call(kDesktopAutopasteChannel, "pasteIntoCursorViaClipboard", EncodableMap{{"text", "zwei"}});
    EXPECT_EQ(typed.value, EncodableValue(true));
    EXPECT_EQ(pasted.value, EncodableValue(true));
    EXPECT_EQ(backend->log, (std::vector<std::string>{"type eins", "paste zwei"}));
    EXPECT_TRUE(isError(host.call(kDesktopAutopasteChannel, "pasteIntoCursor", "eins"), "BAD_ARGS", "Missing arguments"));
    EXPECT_TRUE(isError(host.call(kDesktopAutopasteChannel, "pasteIntoCursor", EncodableMap{}), "BAD_ARGS", "Missing text"));
    EXPECT_EQ(host.call(kDesktopAutopasteChannel, "paste", EncodableMap{{"text", "x"}}).kind, Kind::notImplemented);
}

} // namespace
} // namespace talvo_native_tools::testing
