#include "common/talvo_native_tools_plugin.h"
#include "plugin_host.h"
#include "recording_backend.h"

#include <gtest/gtest.h>

namespace talvo_native_tools::testing {
namespace {

using Kind = Envelope::Kind;

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = std::make_shared<RecordingBackend>();
        TalvoNativeToolsPlugin::RegisterWithRegistrar(
            std::make_unique<plugin_runtime::PluginRegistrar>(host.registrar.handle()), backend);
    }

    static EncodableMap ids(EncodableValue vendor, EncodableValue product) {
        return EncodableMap{{"vendorId", std::move(vendor)}, {"productId", std::move(product)}};
    }

    PluginHost host;
    std::shared_ptr<RecordingBackend> backend;
};

TEST_F(DispatchTest, RegistersTheEightChannels) {
    for (const char* channel : {kToolsChannel, kAutopasteChannel, kKeyboardEventChannel, kKeyboardMethodChannel,
                                kHidEventChannel, kHidReportChannel, kHidConnectionChannel, kHidMethodChannel})
        EXPECT_TRUE(host.registrar.hasPluginHandler(channel)) << channel;
    EXPECT_EQ(host.registrar.pluginCount(), 1u);
}

struct BadCall {
    const char* channel;
    const char* method;
    EncodableValue arguments;
    const char* message;
};

TEST_F(DispatchTest, AnswersEveryArgumentErrorWithBadArgsAndFalseDetails) {
    const std::vector<BadCall> cases = {
        {kAutopasteChannel, "autoPasteText", EncodableValue("text"), "Missing arguments"},
        {kAutopasteChannel, "autoPasteText", EncodableValue(), "Missing arguments"},
        {kAutopasteChannel, "autoPasteText", EncodableMap{}, "Missing text"},
        {kAutopasteChannel, "autoPasteText", EncodableMap{{"text", 42}}, "Missing text"},
        {kHidMethodChannel, "isDeviceConnected", EncodableList{}, "Missing args"},
        {kHidMethodChannel, "isDeviceConnected", EncodableMap{{"vendorId", 2321}}, "Missing vendorId/productId"},
        {kHidMethodChannel, "isDeviceConnected", ids("2321", 3100), "vendorId/productId must be integers"},
        {kHidMethodChannel, "isDeviceConnected", ids(std::int64_t(2321), 3100), "vendorId/productId must be integers"},
        {kHidMethodChannel, "sendData", EncodableValue(), "Missing args"},
        {kHidMethodChannel, "sendData", ids(2321, 3100), "Missing vendorId/productId/data"},
        {kHidMethodChannel, "sendData", EncodableMap{{"productId", 1}, {"data", EncodableList{}}},
         "Missing vendorId/productId/data"},
        {kHidMethodChannel, "sendData",
         EncodableMap{{"vendorId", 2321.0}, {"productId", 3100}, {"data", EncodableList{}}}, "Invalid argument types"},
        {kHidMethodChannel, "sendData", EncodableMap{{"vendorId", 2321}, {"productId", 3100}, {"data", "02"}},
         "Invalid argument types"},
    };
    for (const auto& c : cases) {
        auto reply = host.call(c.channel, c.method, c.arguments);
        EXPECT_TRUE(isError(reply, "BAD_ARGS", c.message)) << c.method << " " << toDebugString(c.arguments) << " -> "
                                                           << reply.message;
        EXPECT_EQ(reply.details, EncodableValue(false)) << c.method;
    }
    EXPECT_TRUE(backend->log.empty()) << "a refused call reached the system: " << backend->log.front();
}

TEST_F(DispatchTest, UnservedMethodsGetTheNotImplementedReply) {
    for (const char* channel : {kToolsChannel, kAutopasteChannel, kKeyboardMethodChannel, kHidMethodChannel})
        EXPECT_EQ(host.call(channel, "noSuchMethod").kind, Kind::notImplemented) << channel;
    EXPECT_EQ(host.call(kHidEventChannel, "pause").kind, Kind::notImplemented);
}

TEST_F(DispatchTest, AutoPasteChoosesThePathByViaClipboard) {
    struct Case {
        EncodableValue via;
        const char* expected;
    };
    const std::vector<Case> cases = {{EncodableValue(), "type hallo"},
                                     {EncodableValue(true), "paste hallo"},
                                     {EncodableValue(false), "type hallo"},
                                     {EncodableValue("yes"), "type hallo"},
                                     {EncodableValue(1), "type hallo"}};
    for (const auto& c : cases) {
        backend->log.clear();
        EncodableMap args{{"text", "hallo"}};
        if (!c.via.isNull()) args["via_clipboard"] = c.via;
        auto reply = host.call(kAutopasteChannel, "autoPasteText", args);
        ASSERT_EQ(reply.kind, Kind::success);
        EXPECT_EQ(reply.value, EncodableValue(true));
        EXPECT_EQ(backend->log, std::vector<std::string>{c.expected}) << toDebugString(c.via);
    }
    backend->operationsSucceed = false;
    EXPECT_EQ(host.call(kAutopasteChannel, "autoPasteText", EncodableMap{{"text", "x"}}).value, EncodableValue(false));
}

TEST_F(DispatchTest, PlatformVersionComesFromTheBackend) {
    auto reply = host.call(kToolsChannel, "getPlatformVersion");
    EXPECT_EQ(reply.kind, Kind::success);
    EXPECT_EQ(reply.value, EncodableValue("Test"));
}

TEST_F(DispatchTest, DeviceQueriesUseTheLow16BitsOfTheIds) {
    backend->devices = {{2321, 3100}, {2321, 3100}, {0x845E, 1}};
    EXPECT_EQ(host.call(kHidMethodChannel, "isDeviceConnected", ids(2321, 3100)).value, EncodableValue(true));
    EXPECT_EQ(host.call(kHidMethodChannel, "isDeviceConnected", ids(2321 + 65536, 3100)).value, EncodableValue(true));
    EXPECT_EQ(host.call(kHidMethodChannel, "isDeviceConnected", ids(2321, 3101)).value, EncodableValue(false));

    auto list = host.call(kHidMethodChannel, "listDevices");
    EncodableList expected;
    for (auto [v, p] : {std::pair{2321, 3100}, {2321, 3100}, {0x845E, 1}}) expected.emplace_back(ids(v, p));
    EXPECT_EQ(list.value, EncodableValue(expected)) << "duplicates stay, order stays";

    backend->devices.clear();
    EXPECT_EQ(host.call(kHidMethodChannel, "listDevices").value, EncodableValue(EncodableList{}));
}

TEST_F(DispatchTest, SendDataTakesBytesOrTheLowBitsOfIntegerElements) {
    backend->devices = {{2321, 3100}};
    plugin_runtime::ByteArray bytes{2, 0, 0, 0, 0, 0, 48, 0, 0};
    EncodableList list;
    for (auto b : bytes) list.emplace_back(std::int32_t(b));
    auto args = ids(2321, 3100);
    args["interfaceNumber"] = 3;
    for (const EncodableValue& data : {EncodableValue(bytes), EncodableValue(list)}) {
        args["data"] = data;
        EXPECT_EQ(host.call(kHidMethodChannel, "sendData", args).value, EncodableValue(true));
    }
    args["data"] = EncodableList{2, "x", 256};
    EXPECT_EQ(host.call(kHidMethodChannel, "sendData", args).value, EncodableValue(true));
    EXPECT_EQ(backend->log, (std::vector<std::string>{"send 2321:3100 2 0 0 0 0 0 48 0 0",
                                                      "send 2321:3100 2 0 0 0 0 0 48 0 0", "send 2321:3100 2 0"}));
    args = ids(1, 2);
    args["data"] = bytes;
    EXPECT_EQ(host.call(kHidMethodChannel, "sendData", args).value, EncodableValue(false));
}

TEST_F(DispatchTest, KeyboardStreamReportsRegisteredKeysUntilCancelled) {
    ASSERT_EQ(host.listen(kKeyboardEventChannel, EncodableMap{{"keyCodes", EncodableList{0xA3, "x", 0x41}}}).kind,
              Kind::success);
    backend->pressKey(0xA3, true);
    backend->pressKey(0x42, true); // not registered
    backend->pressKey(0x41, true, /*injectedByTalvo=*/true);
    backend->pressKey(0xA3, false);
    EXPECT_EQ(host.eventValues(kKeyboardEventChannel),
              (std::vector<EncodableValue>{EncodableMap{{"keyCode", 0xA3}, {"status", "down"}},
                                           EncodableMap{{"keyCode", 0x41}, {"status", "down"}},
                                           EncodableMap{{"keyCode", 0xA3}, {"status", "up"}}}));
    EXPECT_EQ(host.cancel(kKeyboardEventChannel).kind, Kind::success);
    backend->pressKey(0xA3, true);
    EXPECT_EQ(host.eventValues(kKeyboardEventChannel).size(), 3u);
    EXPECT_EQ(backend->log, (std::vector<std::string>{"hook.install", "hook.uninstall"}));
}

TEST_F(DispatchTest, KeyboardListenRefusesBadArgumentsWithoutDetails) {
    auto reply = host.listen(kKeyboardEventChannel, EncodableList{});
    EXPECT_TRUE(isError(reply, "BAD_ARGS", "Missing args"));
    EXPECT_TRUE(reply.details.isNull());
    EXPECT_TRUE(isError(host.listen(kKeyboardEventChannel, EncodableMap{{"keyCodes", 65}}), "BAD_ARGS", "Missing keyCodes"));
    EXPECT_TRUE(isError(host.cancel(kKeyboardEventChannel), "error", "No active stream to cancel"));
    EXPECT_TRUE(backend->log.empty());
}

TEST_F(DispatchTest, ClearHotkeyListenersStopsReportingButLeavesTheStreamActive) {
    auto idle = host.call(kKeyboardMethodChannel, "clearHotkeyListeners", "ignored");
    EXPECT_EQ(idle.kind, Kind::success);
    EXPECT_TRUE(idle.value.isNull());
    EXPECT_TRUE(backend->log.empty());

    host.listen(kKeyboardEventChannel, EncodableMap{{"keyCodes", EncodableList{0x41}}});
    EXPECT_EQ(host.call(kKeyboardMethodChannel, "clearHotkeyListeners").kind, Kind::success);
    backend->pressKey(0x41, true);
    EXPECT_TRUE(host.eventValues(kKeyboardEventChannel).empty());
    EXPECT_EQ(host.cancel(kKeyboardEventChannel).kind, Kind::success) << "the channel itself is still active";
}

TEST_F(DispatchTest, ListeningAgainOnTheSameDeviceReplacesTheListener) {
    ASSERT_EQ(host.listen(kHidEventChannel, ids(2321, 3100)).kind, Kind::success);
    ASSERT_EQ(host.listen(kHidEventChannel, ids(2321, 3100)).kind, Kind::success);
    EXPECT_EQ(backend->log, (std::vector<std::string>{"listener.start 2321:3100", "listener.stop",
                                                      "listener.start 2321:3100"}));
    EXPECT_TRUE(isError(host.cancel(kHidEventChannel, "x"), "BAD_ARGS", "Missing args"));
    EXPECT_EQ(backend->log.size(), 3u) << "a refused cancel stops nothing";
    EXPECT_TRUE(isError(host.listen(kHidEventChannel, EncodableMap{{"vendorId", 1}}), "BAD_ARGS",
                        "Missing vendorId/productId"));
}

TEST_F(DispatchTest, ReportStreamFollowsTheEventChannelProtocol) {
    EXPECT_TRUE(isError(host.cancel(kHidReportChannel, ids(1, 2)), "error", "No active stream to cancel"));
    ASSERT_EQ(host.listen(kHidReportChannel, ids(2321, 3100)).kind, Kind::success);
    backend->emitReport({2321, 3100}, {0x80, 0, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(host.eventValues(kHidReportChannel),
              (std::vector<EncodableValue>{EncodableMap{{"data", EncodableList{0x80, 0, 0, 0, 0, 0, 0, 0, 1}}}}));
    // A listen with other IDs first cancels those IDs (nothing there), so both listeners run.
    ASSERT_EQ(host.listen(kHidReportChannel, ids(1, 2)).kind, Kind::success);
    EXPECT_EQ(backend->reportListeners.size(), 2u);
    EXPECT_EQ(host.cancel(kHidReportChannel, ids(7, 7)).kind, Kind::success) << "unknown IDs on an active channel";
    EXPECT_TRUE(isError(host.cancel(kHidReportChannel, ids(1, 2)), "error", "No active stream to cancel"));
}

TEST_F(DispatchTest, ConnectionStreamSendsTheListAtOnceAndOnChanges) {
    backend->devices = {{2321, 3100}};
    ASSERT_EQ(host.listen(kHidConnectionChannel).kind, Kind::success);
    ASSERT_EQ(host.eventValues(kHidConnectionChannel).size(), 1u);
    backend->changeDevices({});
    EXPECT_EQ(host.eventValues(kHidConnectionChannel),
              (std::vector<EncodableValue>{EncodableList{ids(2321, 3100)}, EncodableList{}}));
    EXPECT_EQ(host.cancel(kHidConnectionChannel).kind, Kind::success);
    backend->changeDevices({{1, 1}});
    EXPECT_EQ(host.eventValues(kHidConnectionChannel).size(), 2u);
}

TEST_F(DispatchTest, DestructionStopsEachComponentWhileItsSinkIsAlive) {
    backend->announceStops = true;
    host.listen(kKeyboardEventChannel, EncodableMap{{"keyCodes", EncodableList{0x41}}});
    host.listen(kHidEventChannel, ids(2321, 3100));
    host.listen(kHidReportChannel, ids(2321, 3100));
    host.listen(kHidConnectionChannel);
    backend->log.clear();

    host.registrar.destroyPlugins();

    EXPECT_EQ(backend->log,
              (std::vector<std::string>{"watcher.stop", "report.stop", "listener.stop", "hook.uninstall"}));
    // Each stop could still send through its sink.
    EXPECT_EQ(host.eventValues(kHidConnectionChannel).back(), EncodableValue(EncodableMap{{"stopped", "watcher"}}));
    EXPECT_EQ(host.eventValues(kHidReportChannel).back(), EncodableValue(EncodableMap{{"stopped", "report"}}));
    EXPECT_EQ(host.eventValues(kHidEventChannel).back(), EncodableValue(EncodableMap{{"stopped", "listener"}}));
    EXPECT_FALSE(host.registrar.hasPluginHandler(kToolsChannel)) << "no message may reach a destroyed plugin";
    EXPECT_EQ(host.call(kToolsChannel, "getPlatformVersion").kind, Kind::notImplemented);
}

} // namespace
} // namespace talvo_native_tools::testing
