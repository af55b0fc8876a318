/*
 * Shared helpers for every platform back end. They turn device ids, HID input events and raw
 * reports into the encodable maps and lists that the channels send. They also wrap a paste
 * callback so that its answer runs on the platform thread. The HidElementEvent factories build on
 * each other: button starts from key and wheel starts from motion, and each changes only the
 * fields that differ.
 */
#include "backend.h"

namespace talvo_native_tools {

using plugin_runtime::EncodableList;
using plugin_runtime::EncodableMap;
using plugin_runtime::EncodableValue;

PasteDone answerOnPlatformThread(TaskPoster post, PasteDone done) {
    // The returned callback copies done into the posted task, so it may be invoked on any thread
    // while the answer itself runs later on the thread that post delivers to.
    return [post = std::move(post), done = std::move(done)](bool carriedOut) {
        post([done, carriedOut] { done(carriedOut); });
    };
}

// Both ids are written by to_string in decimal with no padding, so vendor 2321 and product 3100
// give "2321:3100".
std::string deviceKey(DeviceId id) { return std::to_string(id.vendorId) + ":" + std::to_string(id.productId); }

EncodableValue deviceListValue(const std::vector<DeviceId>& devices) {
    EncodableList list;
    list.reserve(devices.size());
    for (const auto& d : devices)
        list.emplace_back(EncodableMap{{"vendorId", std::int32_t(d.vendorId)}, {"productId", std::int32_t(d.productId)}});
    return list;
}

HidElementEvent HidElementEvent::key(std::int64_t timestamp, std::int32_t scanCode, bool pressed) {
    HidElementEvent e;
    e.timestamp = timestamp;
    e.usage = scanCode;
    e.usagePage = 7;
    e.value = pressed ? 1 : 0;
    e.logicalMaximum = 1;
    e.physicalMaximum = 1;
    e.reportSize = 1;
    return e;
}

HidElementEvent HidElementEvent::button(std::int64_t timestamp, std::int32_t button, bool pressed) {
    // Starts from the key event so it keeps the 0..1 range and 1-bit size, then changes only the
    // usage page.
    HidElementEvent e = key(timestamp, button, pressed);
    e.usagePage = 1;
    return e;
}

HidElementEvent HidElementEvent::wheel(std::int64_t timestamp, std::int32_t notches) {
    // Built as an x-axis motion so it gets the signed 16-bit range and the relative flag, then
    // only the usage is changed.
    HidElementEvent e = motion(timestamp, true, notches);
    e.usage = 0x38;
    return e;
}

HidElementEvent HidElementEvent::motion(std::int64_t timestamp, bool xAxis, std::int32_t movement) {
    HidElementEvent e;
    e.timestamp = timestamp;
    e.usage = xAxis ? 0x30 : 0x31;
    e.usagePage = 1;
    // A movement outside -32768..32767 is stored unchanged; only the declared range is fixed.
    e.value = movement;
    e.logicalMinimum = -32768;
    e.logicalMaximum = 32767;
    e.physicalMinimum = -32768;
    e.physicalMaximum = 32767;
    e.reportSize = 16;
    e.isRelative = true;
    return e;
}

EncodableValue HidElementEvent::toValue() const {
    return EncodableMap{
        {"timestamp", timestamp},
        {"usage", usage},
        {"usagePage", usagePage},
        {"value", value},
        {"elementType", "input"},
        {"logicalMinimum", logicalMinimum},
        {"logicalMaximum", logicalMaximum},
        {"physicalMinimum", physicalMinimum},
        {"physicalMaximum", physicalMaximum},
        {"reportSize", reportSize},
        {"reportCount", reportCount},
        {"isRelative", isRelative},
        {"isWrapping", isWrapping},
        {"isLinear", isLinear},
    };
}

EncodableValue reportValue(std::span<const std::uint8_t> bytes) {
    EncodableList data;
    data.reserve(bytes.size());
    // Each byte becomes an int32 in 0..255 under the single key "data".
    for (std::uint8_t b : bytes) data.emplace_back(std::int32_t(b));
    return EncodableMap{{"data", std::move(data)}};
}

} // namespace talvo_native_tools
