// The plugin's channels over the Linux back end, against a temporary sysfs/dev tree.
#include "common/talvo_native_tools_plugin.h"
#include "device_tree.h"
#include "linux_backend.h"
#include "plugin_host.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <tuple>
#include <thread>

namespace talvo_native_tools::testing {
namespace {

using linux_hid::DeviceTree;
using namespace std::chrono_literals;

class LinuxBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        LinuxBackendRoots roots;
        roots.displayName = ":987"; // no X here: these tests are about devices
        roots.hidrawSysfs = tree.root / "sys";
        roots.deviceRoot = tree.root / "dev";
        TalvoNativeToolsPlugin::RegisterWithRegistrar(
            std::make_unique<plugin_runtime::PluginRegistrar>(host.registrar.handle()),
            createLinuxBackend(plugin_runtime::PluginRegistrar(host.registrar.handle()).taskPoster(), roots));
    }
    void TearDown() override { host.registrar.destroyPlugins(); }

    // Runs the platform thread's queue until the channel has `count` events.
    bool waitForEvents(const std::string& channel, std::size_t count) {
        for (int i = 0; i < 500; ++i) {
            host.registrar.runPendingTasks();
            if (host.events[channel].size() >= count) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    static EncodableMap speechMike() { return EncodableMap{{"vendorId", 2321}, {"productId", 3100}}; }
    static EncodableValue list(std::initializer_list<std::pair<int, int>> devices) {
        EncodableList out;
        for (auto [v, p] : devices) out.push_back(EncodableMap{{"vendorId", v}, {"productId", p}});
        return out;
    }

    DeviceTree tree;
    PluginHost host;
};

TEST_F(LinuxBackendTest, PlatformVersionIsLinuxAndTheKernelRelease) {
    utsname name{};
    uname(&name);
    const Envelope reply = host.call(kToolsChannel, "getPlatformVersion");
    EXPECT_EQ(reply.value, EncodableValue(std::string("Linux ") + name.release));
}

TEST_F(LinuxBackendTest, ListsEveryInterfaceWithDuplicates) {
    EXPECT_EQ(host.call(kHidMethodChannel, "listDevices").value, EncodableValue(EncodableList{}));
    tree.addDevice("hidraw0", "0911", "0C1C");
    tree.addDevice("hidraw1", "0911", "0C1C");
    tree.addDevice("hidraw2", "046D", "C52B");
    EXPECT_EQ(host.call(kHidMethodChannel, "listDevices").value, list({{2321, 3100}, {2321, 3100}, {0x046D, 0xC52B}}));
    EXPECT_EQ(host.call(kHidMethodChannel, "isDeviceConnected", speechMike()).value, EncodableValue(true));
}

TEST_F(LinuxBackendTest, SendDataWritesTheNineBytes) {
    tree.addDevice("hidraw0", "0911", "0C1C");
    const int device = open(tree.node("hidraw0").c_str(), O_RDONLY | O_NONBLOCK);
    EncodableMap args = speechMike();
    args["interfaceNumber"] = 4;
    args["data"] = plugin_runtime::ByteArray{2, 0, 0, 0, 0, 0, 48, 0, 0};
    EXPECT_EQ(host.call(kHidMethodChannel, "sendData", args).value, EncodableValue(true));
    std::vector<std::uint8_t> got(64);
    got.resize(std::max<ssize_t>(0, read(device, got.data(), got.size())));
    EXPECT_EQ(got, (std::vector<std::uint8_t>{2, 0, 0, 0, 0, 0, 48, 0, 0}));
    close(device);
}

TEST_F(LinuxBackendTest, ReportsArriveOnThePlatformThreadReportIdFirst) {
    tree.addDevice("hidraw0", "0911", "0C1C");
    ASSERT_EQ(host.listen(kHidReportChannel, speechMike()).kind, Envelope::Kind::success);
    const int device = open(tree.node("hidraw0").c_str(), O_WRONLY);
    const std::uint8_t press[] = {0x80, 0, 0, 0, 0, 0, 0, 0, 1};
    ASSERT_EQ(write(device, press, sizeof(press)), 9);
    ASSERT_TRUE(waitForEvents(kHidReportChannel, 1));
    EXPECT_EQ(host.eventValues(kHidReportChannel)[0],
              EncodableValue(EncodableMap{{"data", EncodableList{0x80, 0, 0, 0, 0, 0, 0, 0, 1}}}));
    EXPECT_EQ(host.cancel(kHidReportChannel, speechMike()).kind, Envelope::Kind::success);
    // Cancelling closed the node: a device writing now finds nobody reading.
    signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(write(device, press, sizeof(press)), -1);
    host.registrar.runPendingTasks();
    EXPECT_EQ(host.events[kHidReportChannel].size(), 1u);
    close(device);
}

TEST_F(LinuxBackendTest, KeyboardAndMouseInputBecomesElementEventsOnePerFrame) {
    tree.addDevice("hidraw0", "046D", "C52B");
    tree.addEvdev("hidraw0", "event3");
    ASSERT_EQ(host.listen(kHidEventChannel, EncodableMap{{"vendorId", 0x046D}, {"productId", 0xC52B}}).kind,
              Envelope::Kind::success);
    const int device = open((tree.root / "dev" / "input" / "event3").c_str(), O_WRONLY);
    ASSERT_GE(device, 0);
    auto frame = [&](std::vector<std::tuple<int, int, int>> events) {
        events.emplace_back(EV_SYN, SYN_REPORT, 0);
        for (auto [type, code, value] : events) {
            input_event e{};
            e.type = type;
            e.code = code;
            e.value = value;
            ASSERT_EQ(write(device, &e, sizeof(e)), static_cast<ssize_t>(sizeof(e)));
        }
    };
    frame({{EV_MSC, MSC_SCAN, 0x700e4}, {EV_KEY, KEY_RIGHTCTRL, 1}}); // same usage as the left Control key
    frame({{EV_REL, REL_X, 5}, {EV_REL, REL_Y, 3}});                 // diagonal: only X
    frame({{EV_REL, REL_Y, -2}});
    frame({{EV_REL, REL_WHEEL, -1}});
    frame({{EV_KEY, BTN_RIGHT, 1}});
    frame({{EV_KEY, KEY_A, 0}});
    ASSERT_TRUE(waitForEvents(kHidEventChannel, 6));
    close(device);
    std::vector<std::tuple<int, int, int>> got; // usage page, usage, value
    for (const auto& event : host.eventValues(kHidEventChannel)) {
        const auto& map = std::get<EncodableMap>(event);
        got.emplace_back(std::get<std::int32_t>(map.at("usagePage")), std::get<std::int32_t>(map.at("usage")),
                         std::get<std::int32_t>(map.at("value")));
        EXPECT_TRUE(map.at("timestamp").is<std::int64_t>());
    }
    EXPECT_EQ(got, (std::vector<std::tuple<int, int, int>>{
                       {7, 0x1D, 1}, {1, 0x30, 5}, {1, 0x31, -2}, {1, 0x38, -1}, {1, 2, 1}, {7, 0x1E, 0}}));
}

TEST_F(LinuxBackendTest, WatcherSendsTheWholeListAtOnceAndOnEveryChange) {
    tree.addDevice("hidraw0", "0911", "0C1C");
    ASSERT_EQ(host.listen(kHidConnectionChannel).kind, Envelope::Kind::success);
    ASSERT_TRUE(waitForEvents(kHidConnectionChannel, 1));
    tree.addDevice("hidraw1", "046D", "C52B");
    ASSERT_TRUE(waitForEvents(kHidConnectionChannel, 2));
    tree.remove("hidraw0");
    ASSERT_TRUE(waitForEvents(kHidConnectionChannel, 3));
    const auto lists = host.eventValues(kHidConnectionChannel);
    EXPECT_EQ(lists[0], list({{2321, 3100}}));
    EXPECT_EQ(lists[1], list({{2321, 3100}, {0x046D, 0xC52B}}));
    EXPECT_EQ(lists[2], list({{0x046D, 0xC52B}}));
}

TEST_F(LinuxBackendTest, WithoutAnXServerPastingAnswersFalse) {
    EXPECT_EQ(host.call(kAutopasteChannel, "autoPasteText", EncodableMap{{"text", "abc"}}).value,
              EncodableValue(false));
    EXPECT_EQ(host.listen(kKeyboardEventChannel, EncodableMap{{"keyCodes", EncodableList{0xA3}}}).kind,
              Envelope::Kind::success);
}

} // namespace
} // namespace talvo_native_tools::testing
