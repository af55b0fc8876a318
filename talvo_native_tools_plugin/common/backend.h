#pragma once

// The operating-system work behind the channels, as small interfaces: one implementation per platform
// (windows/), plus a scriptable one for tests (testing/). Everything here is called on the platform thread.

#include "plugin_runtime/encodable_value.h"
#include "plugin_runtime/event_channel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talvo_native_tools {

using plugin_runtime::EventSink;

// One key stroke as a global keyboard hook sees it. `injectedByTalvo` marks strokes our own auto-paste
// synthesised, so that consumers which must never react to them (the dictation hotkey) can skip them.
struct KeyStroke {
    std::int32_t virtualKey = 0;
    bool down = false;
    bool injectedByTalvo = false;
};

// A desktop-wide keyboard hook. It only observes: every stroke goes on to the focused application.
class KeyboardHook {
public:
    virtual ~KeyboardHook() = default;
    // Answers false when the system refused the hook; no strokes arrive then.
    virtual bool install(std::function<void(const KeyStroke&)> onStroke) = 0;
    virtual void uninstall() = 0;
};

struct DeviceId {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    bool operator==(const DeviceId&) const = default;
};

// "vendor:product" in unsigned decimal, for example 2321:3100.
std::string deviceKey(DeviceId id);
plugin_runtime::EncodableValue deviceListValue(const std::vector<DeviceId>& devices);

// One input element event of a HID device (keyboard key, mouse button, wheel or motion).
struct HidElementEvent {
    std::int64_t timestamp = 0;
    std::int32_t usage = 0;
    std::int32_t usagePage = 0;
    std::int32_t value = 0;
    std::int32_t logicalMinimum = 0;
    std::int32_t logicalMaximum = 0;
    std::int32_t physicalMinimum = 0;
    std::int32_t physicalMaximum = 0;
    std::int32_t reportSize = 0;
    std::int32_t reportCount = 1;
    bool isRelative = false;
    bool isWrapping = false;
    bool isLinear = true;

    static HidElementEvent key(std::int64_t timestamp, std::int32_t scanCode, bool pressed);
    static HidElementEvent button(std::int64_t timestamp, std::int32_t button, bool pressed);
    static HidElementEvent wheel(std::int64_t timestamp, std::int32_t notches);
    static HidElementEvent motion(std::int64_t timestamp, bool xAxis, std::int32_t movement);
    plugin_runtime::EncodableValue toValue() const;
};

plugin_runtime::EncodableValue reportValue(std::span<const std::uint8_t> bytes);

// The sink pointers below are not owned: the plugin owns every sink and stops a component before it
// releases that component's sink.
class HidListener {
public:
    virtual ~HidListener() = default;
    virtual void start(DeviceId device, EventSink* sink) = 0;
    virtual void stop() = 0;
};

class HidReportListener {
public:
    virtual ~HidReportListener() = default;
    virtual void start(DeviceId device, EventSink* sink) = 0;
    virtual void stop() = 0;
};

class HidWatcher {
public:
    virtual ~HidWatcher() = default;
    // Sends the current device list at once, then again on every arrival or removal.
    virtual void start(EventSink* sink) = 0;
    virtual void stop() = 0;
};

class HidAccess {
public:
    virtual ~HidAccess() = default;
    virtual std::vector<DeviceId> listDevices() = 0;
    virtual bool isDeviceConnected(DeviceId device) = 0;
    virtual bool sendOutputReport(DeviceId device, std::span<const std::uint8_t> bytes) = 0;
    virtual std::unique_ptr<HidListener> createListener() = 0;
    virtual std::unique_ptr<HidReportListener> createReportListener() = 0;
    virtual std::unique_ptr<HidWatcher> createWatcher() = 0;
};

// Receives, on the platform thread, whether a paste was carried out.
using PasteDone = std::function<void(bool carriedOut)>;

class AutoPaste {
public:
    virtual ~AutoPaste() = default;
    // Both take UTF-8 and answer through `done`; an empty text is done at once. They may answer before they
    // return or later: a paste that waits for other programs (held modifiers, the target fetching the
    // clipboard) waits on a thread of the back end's own, because the platform thread also serves the
    // application's windows, which may be the very target of the paste.
    virtual void typeText(std::string utf8, PasteDone done) = 0;
    virtual void pasteViaClipboard(std::string utf8, PasteDone done) = 0;
};

class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    virtual std::string platformVersion() = 0;
    virtual std::unique_ptr<KeyboardHook> createKeyboardHook() = 0;
    virtual HidAccess& hid() = 0;
    virtual AutoPaste& autoPaste() = 0;
    // The focused top-level window as a number that tells windows apart; 0 when it cannot be told.
    virtual std::int64_t activeWindow() { return 0; }
};

// Runs a task on the platform thread later; callable from any thread.
using TaskPoster = std::function<void(std::function<void()>)>;

// A PasteDone that may be called from any thread and answers on the platform thread.
PasteDone answerOnPlatformThread(TaskPoster post, PasteDone done);

// Defined by the back end the library is built with.
std::shared_ptr<PlatformBackend> createPlatformBackend(TaskPoster postTask);

} // namespace talvo_native_tools
