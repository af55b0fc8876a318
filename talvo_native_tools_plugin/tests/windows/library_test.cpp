// The DLL as the application loads it: found by file name, entry points found by their plain names,
// channels served by the Windows back end.
#include "win_test_support.h"

#include "common/desktop_services_plugin.h"
#include "common/talvo_native_tools_plugin.h"
#include "tests/plugin_host.h"

#include <gtest/gtest.h>

namespace talvo_native_tools::testing {
namespace {

using Kind = Envelope::Kind;
using RegisterFunction = void (*)(TalvoPluginRegistrarRef);

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        library = LoadLibraryW(L"talvo_native_tools_plugin.dll");
        ASSERT_NE(library, nullptr) << "error " << GetLastError();
        registerTools = reinterpret_cast<RegisterFunction>(
            reinterpret_cast<void*>(GetProcAddress(library, "TalvoNativeToolsPluginCApiRegisterWithRegistrar")));
        registerServices = reinterpret_cast<RegisterFunction>(
            reinterpret_cast<void*>(GetProcAddress(library, "TalvoDesktopServicesPluginCApiRegisterWithRegistrar")));
        ASSERT_NE(registerTools, nullptr);
        ASSERT_NE(registerServices, nullptr);
        host = std::make_unique<PluginHost>();
        // This thread is the platform thread: its messages (hook, windows) run while a reply is awaited.
        host->whileWaiting = [] { pumpFor(5); };
        registerTools(host->registrar.handle());
        registerServices(host->registrar.handle());
    }
    void TearDown() override {
        host.reset();
        if (library) FreeLibrary(library);
    }

    HMODULE library = nullptr;
    RegisterFunction registerTools = nullptr;
    RegisterFunction registerServices = nullptr;
    std::unique_ptr<PluginHost> host;
};

TEST_F(LibraryTest, ServesTheToolsChannelsOnWindows) {
    EXPECT_EQ(host->registrar.pluginCount(), 2u);
    auto version = host->call(kToolsChannel, "getPlatformVersion");
    ASSERT_EQ(version.kind, Kind::success);
    const auto* text = version.value.getIf<std::string>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(*text == "Windows 10+" || *text == "Windows 8" || *text == "Windows 7") << *text;

    auto list = host->call(kHidMethodChannel, "listDevices");
    ASSERT_EQ(list.kind, Kind::success);
    EXPECT_TRUE(list.value.is<EncodableList>()) << "a list, also when empty";
    EncodableMap absent{{"vendorId", 0x0911}, {"productId", 0x0C1C}};
    EXPECT_EQ(host->call(kHidMethodChannel, "isDeviceConnected", absent).value, EncodableValue(false));
    absent["data"] = EncodableList{2, 0, 0, 0, 0, 0, 48, 0, 0};
    EXPECT_EQ(host->call(kHidMethodChannel, "sendData", absent).value, EncodableValue(false));
    EXPECT_TRUE(isError(host->call(kHidMethodChannel, "isDeviceConnected", EncodableMap{{"vendorId", 2321}}),
                        "BAD_ARGS", "Missing vendorId/productId"));
}

TEST_F(LibraryTest, KeyboardChannelReportsRegisteredKeysIncludingOurOwnTyping) {
    ASSERT_EQ(host->listen(kKeyboardEventChannel, EncodableMap{{"keyCodes", EncodableList{0x41, VK_RETURN}}}).kind,
              Kind::success);
    sendKey('A', true);
    sendKey('A', false);
    EXPECT_EQ(host->call(kAutopasteChannel, "autoPasteText", EncodableMap{{"text", "\n"}}).value, EncodableValue(true));
    pumpUntil([&] { return host->eventValues(kKeyboardEventChannel).size() >= 4; }, 10000, &host->registrar);
    EXPECT_EQ(host->eventValues(kKeyboardEventChannel),
              (std::vector<EncodableValue>{EncodableMap{{"keyCode", 0x41}, {"status", "down"}},
                                           EncodableMap{{"keyCode", 0x41}, {"status", "up"}},
                                           EncodableMap{{"keyCode", VK_RETURN}, {"status", "down"}},
                                           EncodableMap{{"keyCode", VK_RETURN}, {"status", "up"}}}));
}

TEST_F(LibraryTest, HotkeyEventsIgnoreWhatWeTypeButSeeTheUser) {
    ASSERT_EQ(host->listen(kHotkeyEventsChannel).kind, Kind::success);
    EXPECT_EQ(host->call(kDesktopAutopasteChannel, "pasteIntoCursor", EncodableMap{{"text", "k\n"}}).value,
              EncodableValue(true));
    sendKey(VK_RCONTROL, true);
    sendKey(VK_RCONTROL, true);
    sendKey(VK_RCONTROL, false);
    pumpUntil([&] { return host->eventValues(kHotkeyEventsChannel).size() >= 3; }, 10000, &host->registrar);
    pumpFor(50, &host->registrar);
    EXPECT_EQ(host->eventValues(kHotkeyEventsChannel),
              (std::vector<EncodableValue>{EncodableMap{{"key", VK_RCONTROL}, {"type", "down"}},
                                           EncodableMap{{"key", VK_RCONTROL}, {"type", "repeat"}},
                                           EncodableMap{{"key", VK_RCONTROL}, {"type", "up"}}}));
}

// The application's own fields (transcript editor, feedback) live on the platform thread, which also serves
// the channels: an edit control of this thread, focused, is such a field.
TEST_F(LibraryTest, PastingIntoAFieldOfThePlatformThreadGetsTheNewTextAndThePreviousTextComesBack) {
    struct Case {
        const char* method;
        const wchar_t* expected;
    };
    for (const Case c : {Case{"pasteIntoCursorViaClipboard", L"Grüße vom Diktat"},
                         Case{"pasteIntoCursor", L"Grüße vom Diktat"}}) {
        SCOPED_TRACE(c.method);
        OwnField field;
        ASSERT_TRUE(field.focus());
        ASSERT_TRUE(putClipboardText(L"previous text"));
        const auto reply =
            host->call(kDesktopAutopasteChannel, c.method, EncodableMap{{"text", "Grüße vom Diktat"}});
        EXPECT_EQ(reply.value, EncodableValue(true));
        EXPECT_TRUE(pumpUntil([&] { return field.text() == c.expected; }, 3000, &host->registrar))
            << "the field holds " << field.text().size() << " characters";
        EXPECT_EQ(clipboardText(), std::optional<std::wstring>(L"previous text"));
    }
}

TEST_F(LibraryTest, ConnectionStreamSendsTheListOnListen) {
    ASSERT_EQ(host->listen(kHidConnectionChannel).kind, Kind::success);
    ASSERT_EQ(host->eventValues(kHidConnectionChannel).size(), 1u);
    EXPECT_EQ(host->eventValues(kHidConnectionChannel)[0], host->call(kHidMethodChannel, "listDevices").value);
    EXPECT_EQ(host->cancel(kHidConnectionChannel).kind, Kind::success);
    EXPECT_TRUE(isError(host->cancel(kHidConnectionChannel), "error", "No active stream to cancel"));
}

TEST_F(LibraryTest, ShutdownWithEveryStreamActiveReleasesEverything) {
    EncodableMap device{{"vendorId", 0x0911}, {"productId", 0x0C1C}};
    host->listen(kKeyboardEventChannel, EncodableMap{{"keyCodes", EncodableList{0x41}}});
    host->listen(kHidEventChannel, device);
    host->listen(kHidReportChannel, device);
    host->listen(kHidConnectionChannel);
    host->listen(kHotkeyEventsChannel);
    pumpFor(50, &host->registrar);

    host->registrar.destroyPlugins();
    EXPECT_FALSE(host->registrar.hasPluginHandler(kHidMethodChannel));
    EXPECT_FALSE(host->registrar.hasPluginHandler(kHotkeyEventsChannel));

    const auto before = host->events;
    sendKey('A', true);
    sendKey('A', false);
    pumpFor(150, &host->registrar);
    EXPECT_EQ(host->events.size(), before.size());
    for (const auto& [channel, list] : before) EXPECT_EQ(host->events[channel].size(), list.size()) << channel;
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, L"TalvoHidWatcherWindow", nullptr), nullptr);
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, L"TalvoHidReportListenerWindow", nullptr), nullptr);
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, L"TalvoHidListenerWindow", nullptr), nullptr);
}

} // namespace
} // namespace talvo_native_tools::testing
