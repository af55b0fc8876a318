/*
 * Tests the parsing of HID models from maps decoded off the plugin channel, and how the
 * method-channel client handles null replies. Each model's fromMap throws UsbHidTypeError for a
 * missing required key or a value of the wrong kind. Unknown keys are ignored and optional ones
 * left empty. The client test routes calls through a QueuedMessenger to a fake plugin that answers
 * success with null and decodes every call, so the sent arguments can be inspected.
 */
#include "talvo_native_tools/plugin_host/queued_messenger.h"
#include "talvo_native_tools/usb_hid/method_channel_talvo_native_tools.h"

#include "orvel_testing/event_loop.h"
#include "plugin_runtime/codec.h"

#include <gtest/gtest.h>

namespace talvo::testing {
namespace {

// Builds a QVariantMap from literal pairs, converting each key from Latin-1.
QVariantMap map(std::initializer_list<std::pair<const char*, QVariant>> entries) {
    QVariantMap m;
    for (const auto& [k, v] : entries) m.insert(QString::fromLatin1(k), v);
    return m;
}

TEST(UsbHidDeviceInfo, KeepsKnownOptionalKeysIgnoresOthersAndRefusesWrongKinds) {
    // somethingElse is not a known key and is ignored.
    const auto info = UsbHidDeviceInfo::fromMap(map({{"vendorId", 2321}, {"productId", 3100}, {"product", QStringLiteral("Mike")},
                                                     {"somethingElse", 5}}));
    EXPECT_EQ(info.vendorId, 2321);
    EXPECT_EQ(info.product, QStringLiteral("Mike"));
    EXPECT_FALSE(info.manufacturer.has_value());
    // productId is required, a string vendorId is refused rather than converted, and isOpen given
    // as the integer 1 is the wrong kind.
    EXPECT_THROW(UsbHidDeviceInfo::fromMap(map({{"vendorId", 2321}})), UsbHidTypeError);
    EXPECT_THROW(UsbHidDeviceInfo::fromMap(map({{"vendorId", QStringLiteral("2321")}, {"productId", 3100}})), UsbHidTypeError);
    EXPECT_THROW(UsbHidDeviceInfo::fromMap(map({{"vendorId", 1}, {"productId", 2}, {"isOpen", 1}})), UsbHidTypeError);
}

TEST(UsbHidKeyEvent, WithoutTimestampGetsTheTimeOfParsing) {
    const auto before = QDateTime::currentDateTimeUtc();
    // With no timestamp key the event gets the current UTC time, bounded by the readings taken
    // before and after.
    const auto event = UsbHidKeyEvent::fromMap(map({{"usage", 0x1D}, {"usagePage", 7}, {"value", 1}, {"elementType", QStringLiteral("input")}}));
    EXPECT_GE(event.timestamp, before);
    EXPECT_LE(event.timestamp, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(event.elementType, HidElementType::input);
    // A given timestamp is read as milliseconds since the epoch and kept exactly.
    const auto stamped = UsbHidKeyEvent::fromMap(map({{"usage", 1}, {"usagePage", 1}, {"value", 0}, {"timestamp", qlonglong(1700000000123)}}));
    EXPECT_EQ(stamped.timestamp.toMSecsSinceEpoch(), 1700000000123);
    // usage is required.
    EXPECT_THROW(UsbHidKeyEvent::fromMap(map({{"usagePage", 7}, {"value", 1}})), UsbHidTypeError);
}

TEST(UsbHidReportEvent, NeedsAListOfIntegers) {
    EXPECT_EQ(UsbHidReportEvent::fromMap(map({{"data", QVariantList{2, 0, 128}}})).data, (QList<int>{2, 0, 128}));
    // A string is refused in place of the list, and a missing data key is an error too.
    EXPECT_THROW(UsbHidReportEvent::fromMap(map({{"data", QStringLiteral("02")}})), UsbHidTypeError);
    EXPECT_THROW(UsbHidReportEvent::fromMap(map({})), UsbHidTypeError);
}

// A plugin side that answers every call with null, and records what it was sent.
class NullAnsweringMessenger : public plugin_runtime::BinaryMessenger {
public:
    void send(const std::string&, std::vector<std::uint8_t> message, plugin_runtime::BinaryReply reply) override {
        calls.push_back(plugin_runtime::decodeMethodCall(message));
        // Every call is answered with a success envelope carrying a null value.
        if (reply) reply(plugin_runtime::encodeEnvelope(plugin_runtime::Envelope::success({})));
    }
    void setMessageHandler(const std::string&, plugin_runtime::BinaryMessageHandler) override {}
    std::vector<plugin_runtime::MethodCall> calls;
};

TEST(MethodChannelTalvoNativeTools, NullRepliesMeanNoDevicesAndNotWritten) {
    NullAnsweringMessenger plugin;
    QueuedMessenger messenger(plugin);
    MethodChannelTalvoNativeTools client(messenger);
    // A null reply to the device list becomes an empty list, and a null reply to a write becomes
    // false.
    EXPECT_TRUE(orvel::testing::await(client.listUsbHidDevices()).isEmpty());
    EXPECT_FALSE(orvel::testing::await(client.sendUsbHidData(2321, 3100, 4, {2, 0, 0, 0, 0, 0, 48, 0, 0})));
    ASSERT_EQ(plugin.calls.size(), 2u);
    // The second recorded call is the write; its arguments form a map whose data entry is a byte
    // array, not a list of ints.
    const auto& args = std::get<plugin_runtime::EncodableMap>(plugin.calls[1].arguments);
    EXPECT_EQ(args.at("vendorId"), plugin_runtime::EncodableValue(2321));
    EXPECT_EQ(args.at("interfaceNumber"), plugin_runtime::EncodableValue(4));
    EXPECT_EQ(args.at("data"), plugin_runtime::EncodableValue(plugin_runtime::ByteArray{2, 0, 0, 0, 0, 0, 48, 0, 0}));
}

} // namespace
} // namespace talvo::testing
