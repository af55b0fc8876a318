/*
 * Implements the platform interface over the plugin's HID channels. One-shot calls go through
 * invokeChannelMethod and are awaited as QCoro tasks, while streams are opened with
 * listenToEventChannel. Replies and events are converted to QVariant and parsed into the model
 * structs, and a malformed payload throws UsbHidTypeError. Inside a stream, `parsing` catches that
 * throw and passes it to the subscriber's onError. platformSlot holds the one process-wide
 * instance, which is built over the plugin host's messenger.
 */
#include "talvo_native_tools/usb_hid/method_channel_talvo_native_tools.h"

#include "talvo_native_tools/plugin_host/channel_values.h"
#include "talvo_native_tools/plugin_host/event_channel_stream.h"
#include "talvo_native_tools/plugin_host/method_channel_client.h"
#include "talvo_native_tools/plugin_host/native_plugin_host.h"

namespace talvo {
namespace {

using plugin_runtime::EncodableMap;
using plugin_runtime::EncodableValue;

// An invalid QVariant, such as a null reply, gives an empty list instead of an error. Anything
// other than a list throws, and every item must be a device map, so one bad entry fails the whole
// list.
QList<UsbHidDeviceInfo> deviceList(const QVariant& value) {
    QList<UsbHidDeviceInfo> devices;
    if (!value.isValid()) return devices;
    if (value.typeId() != QMetaType::QVariantList) throw UsbHidTypeError(QStringLiteral("The device list must be a list"));
    for (const QVariant& item : value.toList()) devices.push_back(UsbHidDeviceInfo::fromMap(requireMap(item, "A device")));
    return devices;
}

// These are the arguments that open a key or report stream for one device, with both ids sent as
// 32-bit integers.
EncodableValue ids(int vendorId, int productId) {
    return EncodableMap{{"vendorId", static_cast<std::int32_t>(vendorId)}, {"productId", static_cast<std::int32_t>(productId)}};
}

// Parses each event on the way to the subscriber; one that does not parse becomes a stream error.
template <typename T>
std::function<void(const EncodableValue&)> parsing(std::function<T(const QVariant&)> parse,
                                                   std::function<void(const T&)> onEvent,
                                                   std::function<void(std::exception_ptr)> onError) {
    return [parse, onEvent, onError](const EncodableValue& raw) {
        std::optional<T> parsed;
        try {
            parsed.emplace(parse(toQVariant(raw)));
        } catch (...) {
            onError(std::current_exception());
            return;
        }
        // The subscriber is called outside the try block, so an exception thrown by onEvent itself
        // is never reported to onError as a parse failure.
        onEvent(*parsed);
    };
}

} // namespace

// The function-local static is built on the first call to either instance() or setInstance(). So
// the default channel implementation, and the plugin host's messenger, are created even when
// setInstance comes first.
static std::shared_ptr<TalvoNativeToolsPlatform>& platformSlot() {
    static std::shared_ptr<TalvoNativeToolsPlatform> platform =
        std::make_shared<MethodChannelTalvoNativeTools>(NativePluginHost::instance().messenger());
    return platform;
}

// This returns a copy of the shared pointer, so a caller keeps its instance alive after
// setInstance replaces the slot.
std::shared_ptr<TalvoNativeToolsPlatform> TalvoNativeToolsPlatform::instance() { return platformSlot(); }
void TalvoNativeToolsPlatform::setInstance(std::shared_ptr<TalvoNativeToolsPlatform> platform) {
    platformSlot() = std::move(platform);
}

MethodChannelTalvoNativeTools::MethodChannelTalvoNativeTools(plugin_runtime::BinaryMessenger& messenger)
    : messenger(messenger) {}

QCoro::Task<QList<UsbHidDeviceInfo>> MethodChannelTalvoNativeTools::listUsbHidDevices() {
    auto call = invokeChannelMethod(messenger, kUsbHidMethodChannel, "listDevices");
    const EncodableValue reply = co_await std::move(call);
    // A null reply becomes an empty list, while a reply of the wrong shape throws out of the task.
    co_return deviceList(toQVariant(reply));
}

orvel::Subscription MethodChannelTalvoNativeTools::watchUsbHidDevices(OnEvent<QList<UsbHidDeviceInfo>> onEvent,
                                                                      OnError onError) {
    // The same onError gets both stream errors and events that fail deviceList.
    return listenToEventChannel(messenger, kUsbHidConnectionChannel, {},
                                parsing<QList<UsbHidDeviceInfo>>(&deviceList, onEvent, onError), onError);
}

orvel::Subscription MethodChannelTalvoNativeTools::listenUsbHid(int vendorId, int productId,
                                                                OnEvent<UsbHidKeyEvent> onEvent, OnError onError) {
    auto parse = [](const QVariant& v) { return UsbHidKeyEvent::fromMap(requireMap(v, "A HID element event")); };
    return listenToEventChannel(messenger, kUsbHidEventChannel, ids(vendorId, productId),
                                parsing<UsbHidKeyEvent>(parse, onEvent, onError), onError);
}

orvel::Subscription MethodChannelTalvoNativeTools::listenUsbHidReports(int vendorId, int productId,
                                                                       OnEvent<UsbHidReportEvent> onEvent,
                                                                       OnError onError) {
    auto parse = [](const QVariant& v) { return UsbHidReportEvent::fromMap(requireMap(v, "A HID report event")); };
    return listenToEventChannel(messenger, kUsbHidReportChannel, ids(vendorId, productId),
                                parsing<UsbHidReportEvent>(parse, onEvent, onError), onError);
}

QCoro::Task<bool> MethodChannelTalvoNativeTools::sendUsbHidData(int vendorId, int productId, int interfaceNumber,
                                                                QList<int> data) {
    plugin_runtime::ByteArray bytes;
    // Each value keeps only its low byte: 256 becomes 0, and -1 becomes 255.
    for (int value : data) bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    EncodableMap args;
    args.emplace("vendorId", static_cast<std::int32_t>(vendorId));
    args.emplace("productId", static_cast<std::int32_t>(productId));
    args.emplace("interfaceNumber", static_cast<std::int32_t>(interfaceNumber));
    args.emplace("data", std::move(bytes));
    auto call = invokeChannelMethod(messenger, kUsbHidMethodChannel, "sendData", std::move(args));
    const EncodableValue reply = co_await std::move(call);
    // Any reply that is not a bool, including null, counts as not written and returns false.
    const bool* written = reply.getIf<bool>();
    co_return written && *written;
}

} // namespace talvo
