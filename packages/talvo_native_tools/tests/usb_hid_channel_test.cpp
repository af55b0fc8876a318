// The HID client against the real plugin library and registrar, over the scripted back end.
#include "fake_plugin.h"

#include "talvo_native_tools/plugin_host/event_channel_stream.h"
#include "talvo_native_tools/plugin_host/platform_exception.h"
#include "talvo_native_tools/usb_hid/method_channel_talvo_native_tools.h"
#include "talvo_native_tools/usb_hid/usb_hid_service.h"

#include "orvel_testing/event_loop.h"
#include "orvel_utils/async/fire_and_forget.h"

#include <QStringList>

namespace talvo::testing {
namespace {

using orvel::testing::await;
using orvel::testing::runUntil;

// Two device identities the scripted back end is told about; the first pair's decimal values
// appear in log entries the tests look for, such as "report.start 2321:3100".
constexpr int kMikeVendor = 2321, kMikeProduct = 3100, kOtherVendor = 0x046D, kOtherProduct = 0xC52B;

// Each test loads the plugin, which also resets the scripted back end. Errors that reach the
// uncaught error handler are collected, so a test can assert on them or on their absence.
class UsbHidChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadFakePlugin();
        orvel::setUncaughtErrorHandler([this](std::exception_ptr e) { uncaught << orvel::errorText(e); });
    }
    void TearDown() override {
        // The handler, which captures this fixture, is removed before draining, so late events
        // cannot write into the fixture's list.
        orvel::setUncaughtErrorHandler(nullptr);
        orvel::testing::drainEvents();
    }
    // Pushes a raw input report into the back end as if the device with these IDs had sent it.
    static void report(int vendor, int product, std::vector<std::uint8_t> bytes) {
        talvo_fake_native_send_report(vendor, product, bytes.data(), bytes.size());
    }
    UsbHidService& hid = TalvoNativeTools::usbHid();
    QStringList uncaught;
};

// Reduces device infos to vendor and product pairs so lists compare in order, with duplicates
// kept.
std::vector<std::pair<int, int>> ids(const QList<UsbHidDeviceInfo>& devices) {
    std::vector<std::pair<int, int>> out;
    for (const auto& d : devices) out.emplace_back(d.vendorId, d.productId);
    return out;
}

TEST_F(UsbHidChannelTest, ListsDevicesWithDuplicatesAndAnEmptyListWhenThereAreNone) {
    // With no devices added the reply is an empty list, not an error.
    EXPECT_TRUE(await(hid.listDevices()).isEmpty());
    talvo_fake_native_add_device(kMikeVendor, kMikeProduct);
    talvo_fake_native_add_device(kMikeVendor, kMikeProduct);
    talvo_fake_native_add_device(kOtherVendor, kOtherProduct);
    const auto devices = await(hid.listDevices());
    EXPECT_EQ(ids(devices),
              (std::vector<std::pair<int, int>>{{kMikeVendor, kMikeProduct}, {kMikeVendor, kMikeProduct}, {kOtherVendor, kOtherProduct}}));
    // The back end supplies only IDs here, so optional fields such as manufacturer stay unset.
    EXPECT_FALSE(devices[0].manufacturer.has_value());
}

TEST_F(UsbHidChannelTest, WatchingSendsTheCurrentListFirstThenEveryChange) {
    talvo_fake_native_add_device(kMikeVendor, kMikeProduct);
    std::vector<std::vector<std::pair<int, int>>> lists;
    // The callback's first call carries the current list before any change has happened.
    auto subscription = hid.watchDevices([&](const QList<UsbHidDeviceInfo>& d) { lists.push_back(ids(d)); }, {});
    ASSERT_TRUE(runUntil([&] { return lists.size() == 1; }));
    talvo_fake_native_remove_device(kMikeVendor, kMikeProduct);
    ASSERT_TRUE(runUntil([&] { return lists.size() == 2; }));
    EXPECT_EQ(lists[0], (std::vector<std::pair<int, int>>{{kMikeVendor, kMikeProduct}}));
    EXPECT_TRUE(lists[1].empty());
    // After the cancel, a later change must not reach the callback, and the plugin must have been
    // told to stop its watcher.
    subscription.cancel();
    orvel::testing::drainEvents();
    talvo_fake_native_add_device(kMikeVendor, kMikeProduct);
    orvel::testing::drainEvents();
    EXPECT_EQ(lists.size(), 2u);
    EXPECT_TRUE(fakeLogContains("watcher.stop"));
}

TEST_F(UsbHidChannelTest, ReportsArriveWithTheReportIdFirst) {
    talvo_fake_native_add_device(kMikeVendor, kMikeProduct);
    std::vector<UsbHidReportEvent> reports;
    auto subscription = hid.listenReports(kMikeVendor, kMikeProduct, [&](const UsbHidReportEvent& e) { reports.push_back(e); }, {});
    // Reports are sent only once the log shows the plugin has started listening for this device.
    ASSERT_TRUE(runUntil([] { return fakeLogContains("report.start 2321:3100"); }));
    report(kMikeVendor, kMikeProduct, {2, 0, 128});
    ASSERT_TRUE(runUntil([&] { return reports.size() == 1; }));
    // The report ID stays as the first element of data, and each byte arrives as an int.
    EXPECT_EQ(reports[0].data, (QList<int>{2, 0, 128}));
    EXPECT_EQ(reports[0].toString(), QStringLiteral("UsbHidReportEvent{data: [2, 0, 128]}"));
}

TEST_F(UsbHidChannelTest, StreamsShareTheirChannelTheLastSubscribedReceives) {
    talvo_fake_native_add_device(kMikeVendor, kMikeProduct);
    talvo_fake_native_add_device(kOtherVendor, kOtherProduct);
    std::vector<int> first, second;
    auto a = hid.listenReports(kOtherVendor, kOtherProduct, [&](const UsbHidReportEvent& e) { first.push_back(e.data[0]); }, {});
    auto b = hid.listenReports(kMikeVendor, kMikeProduct, [&](const UsbHidReportEvent& e) { second.push_back(e.data[0]); }, {});
    ASSERT_TRUE(runUntil([] { return fakeLogContains("report.start 2321:3100"); }));
    // Both listeners run in the plugin; their reports carry no device identity and reach stream b.
    report(kOtherVendor, kOtherProduct, {7});
    report(kMikeVendor, kMikeProduct, {8});
    ASSERT_TRUE(runUntil([&] { return second.size() == 2; }));
    EXPECT_EQ(second, (std::vector<int>{7, 8}));
    // Stream a receives nothing, even though its own device sent report 7.
    EXPECT_TRUE(first.empty());
    // Cancelling any stream of the channel ends delivery on it.
    a.cancel();
    orvel::testing::drainEvents();
    // With a cancelled, report 9 from b's device is not delivered either, and the cancel raises no
    // uncaught error.
    report(kMikeVendor, kMikeProduct, {9});
    orvel::testing::drainEvents();
    EXPECT_EQ(second, (std::vector<int>{7, 8}));
    EXPECT_TRUE(uncaught.isEmpty()) << uncaught.join(QStringLiteral("; ")).toStdString();
}

TEST_F(UsbHidChannelTest, SendDataWritesNineBytesToTheSpeechMike) {
    talvo_fake_native_add_device(kMikeVendor, kMikeProduct);
    // The nine values go to the device with the first pair of IDs and appear in order in the log
    // entry.
    EXPECT_TRUE(await(hid.sendData({2, 0, 0, 0, 0, 0, 48, 0, 0})));
    EXPECT_TRUE(fakeLogContains("send 2321:3100 2 0 0 0 0 0 48 0 0"));
    // Values beyond a byte keep their low 8 bits.
    EXPECT_TRUE(await(hid.sendData({0x102, 0x1FF})));
    // Only the low 8 bits are kept, so 0x102 becomes 2 and 0x1FF becomes 255.
    EXPECT_TRUE(fakeLogContains("send 2321:3100 2 255"));
    talvo_fake_native_remove_device(kMikeVendor, kMikeProduct);
    // Once the device is gone the write resolves to false rather than throwing.
    EXPECT_FALSE(await(hid.sendData({2, 0})));
}

TEST_F(UsbHidChannelTest, AnErrorReplyToListenGoesToTheUncaughtErrorHandler) {
    // A report stream needs its device IDs; the plugin refuses a listen without them.
    auto subscription = listenToEventChannel(NativePluginHost::instance().messenger(), kUsbHidReportChannel,
                                             plugin_runtime::EncodableValue("no map"), [](const auto&) {}, {});
    // No caller awaits a stream's start, so the error reply to the listen is routed to the
    // uncaught handler.
    ASSERT_TRUE(runUntil([&] { return !uncaught.isEmpty(); }));
    EXPECT_TRUE(uncaught.front().contains(QStringLiteral("Missing args"))) << uncaught.front().toStdString();
}

// What the host's messenger answers when no plugin library is loaded: nobody serves any channel.
class UnservedMessenger : public plugin_runtime::BinaryMessenger {
public:
    // Each message is recorded by channel name and answered with an empty reply, the answer for a
    // channel no handler serves.
    void send(const std::string& channel, std::vector<std::uint8_t>, plugin_runtime::BinaryReply reply) override {
        sent.push_back(channel);
        if (reply) reply({});
    }
    // Handlers are dropped, so nothing can ever arrive on a stream.
    void setMessageHandler(const std::string&, plugin_runtime::BinaryMessageHandler) override {}
    std::vector<std::string> sent;
};

TEST_F(UsbHidChannelTest, AStreamNobodyServesStaysSilentWithoutAnUncaughtError) {
    UnservedMessenger messenger;
    auto subscription = listenToEventChannel(messenger, kUsbHidConnectionChannel, {}, [](const auto&) {}, {});
    subscription.cancel();
    orvel::testing::drainEvents();
    // Listening and cancelling each send one message, and an empty reply to either must be treated
    // as silence, not reported as an error.
    EXPECT_EQ(messenger.sent.size(), 2u) << "listen and cancel were both answered";
    EXPECT_TRUE(uncaught.isEmpty()) << uncaught.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace talvo::testing
