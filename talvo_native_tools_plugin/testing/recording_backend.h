#pragma once

#include "common/backend.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace talvo_native_tools::testing {

// A scriptable back end: virtual devices and keys, and a log of everything the plugin asked of the
// system, in order. Stands in where the operating system's part is not what a test is about.
class RecordingBackend : public PlatformBackend, public HidAccess, public AutoPaste {
public:
    std::vector<std::string> log;
    std::vector<DeviceId> devices;
    bool operationsSucceed = true;
    // The window the fake desktop reports as focused (0: cannot be told).
    std::int64_t focusedWindow = 0;
    // When set, a component that stops sends one last event {"stopped": <what>} through its sink, so a test
    // can see that the sink was still alive at that moment.
    bool announceStops = false;

    // Delivers a stroke to every installed hook.
    void pressKey(std::int32_t virtualKey, bool down, bool injectedByTalvo = false);
    // Sends a report to every running report listener of the device.
    void emitReport(DeviceId device, const std::vector<std::uint8_t>& bytes);
    // Replaces the device list and notifies every running watcher.
    void changeDevices(std::vector<DeviceId> present);

    std::string platformVersion() override { return "Test"; }
    std::unique_ptr<KeyboardHook> createKeyboardHook() override;
    HidAccess& hid() override { return *this; }
    AutoPaste& autoPaste() override { return *this; }
    std::int64_t activeWindow() override { return focusedWindow; }

    std::vector<DeviceId> listDevices() override;
    bool isDeviceConnected(DeviceId device) override;
    bool sendOutputReport(DeviceId device, std::span<const std::uint8_t> bytes) override;
    std::unique_ptr<HidListener> createListener() override;
    std::unique_ptr<HidReportListener> createReportListener() override;
    std::unique_ptr<HidWatcher> createWatcher() override;

    // Answered at once.
    void typeText(std::string utf8, PasteDone done) override;
    void pasteViaClipboard(std::string utf8, PasteDone done) override;

    // Running components, for the scripted events.
    std::map<void*, std::function<void(const KeyStroke&)>> hooks;
    std::map<void*, std::pair<DeviceId, EventSink*>> reportListeners;
    std::map<void*, EventSink*> watchers;
};

} // namespace talvo_native_tools::testing
