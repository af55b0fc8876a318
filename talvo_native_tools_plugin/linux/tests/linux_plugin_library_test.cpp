// The built plugin library itself, loaded by name as the application loads it, on the test X display.
#include "plugin_host.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace talvo_native_tools::testing {
namespace {

using Register = void (*)(TalvoPluginRegistrarRef);

TEST(LinuxPluginLibrary, ExportsBothRegistrationsAndReportsRegisteredKeysOfTheDesktop) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    void* library = dlopen(TALVO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto tools = reinterpret_cast<Register>(dlsym(library, "TalvoNativeToolsPluginCApiRegisterWithRegistrar"));
    auto services = reinterpret_cast<Register>(dlsym(library, "TalvoDesktopServicesPluginCApiRegisterWithRegistrar"));
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(services, nullptr);

    PluginHost host;
    tools(host.registrar.handle());
    services(host.registrar.handle());
    ASSERT_EQ(host.registrar.pluginCount(), 2u);
    ASSERT_EQ(host.listen("talvo_native_tools/keyboard_listener_event",
                          EncodableMap{{"keyCodes", EncodableList{0xA3}}}).kind,
              Envelope::Kind::success);

    Display* keyboard = XOpenDisplay(nullptr);
    ASSERT_NE(keyboard, nullptr);
    // Right Control (evdev 97) and K (evdev 37), X keycodes 8 higher.
    for (auto [code, down] : {std::pair{105, true}, {45, true}, {45, false}, {105, false}}) {
        XTestFakeKeyEvent(keyboard, code, down, CurrentTime);
        XSync(keyboard, False);
    }
    const char* channel = "talvo_native_tools/keyboard_listener_event";
    for (int i = 0; i < 300 && host.events[channel].size() < 2; ++i) {
        host.registrar.runPendingTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(host.eventValues(channel),
              (std::vector<EncodableValue>{EncodableMap{{"keyCode", 0xA3}, {"status", "down"}},
                                           EncodableMap{{"keyCode", 0xA3}, {"status", "up"}}}));

    // Text we type ourselves never reaches the hotkey stream; the user's keys do.
    const char* hotkeys = "hotkey_api/events";
    ASSERT_EQ(host.listen(hotkeys).kind, Envelope::Kind::success);
    EXPECT_EQ(host.call("desktop_autopaste", "pasteIntoCursor", EncodableMap{{"text", "kk"}}).value,
              EncodableValue(true));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    for (auto [code, down] : {std::pair{44, true}, {44, false}}) { // J
        XTestFakeKeyEvent(keyboard, code, down, CurrentTime);
        XSync(keyboard, False);
    }
    for (int i = 0; i < 300 && host.events[hotkeys].size() < 2; ++i) {
        host.registrar.runPendingTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XCloseDisplay(keyboard);
    EXPECT_EQ(host.eventValues(hotkeys), (std::vector<EncodableValue>{EncodableMap{{"key", 0x4A}, {"type", "down"}},
                                                                      EncodableMap{{"key", 0x4A}, {"type", "up"}}}));
    host.registrar.destroyPlugins();
}

} // namespace
} // namespace talvo_native_tools::testing
