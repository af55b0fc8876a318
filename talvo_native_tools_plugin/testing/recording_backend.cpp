#include "recording_backend.h"

#include <algorithm>

namespace talvo_native_tools::testing {

using plugin_runtime::EncodableMap;

namespace {

void announce(RecordingBackend& backend, EventSink* sink, const char* what) {
    if (backend.announceStops && sink) sink->success(EncodableMap{{"stopped", what}});
}

class TestHook : public KeyboardHook {
public:
    explicit TestHook(RecordingBackend& backend) : backend(backend) {}
    ~TestHook() override { backend.hooks.erase(this); }
    bool install(std::function<void(const KeyStroke&)> onStroke) override {
        backend.log.push_back("hook.install");
        backend.hooks[this] = std::move(onStroke);
        return true;
    }
    void uninstall() override {
        backend.log.push_back("hook.uninstall");
        backend.hooks.erase(this);
    }

private:
    RecordingBackend& backend;
};

class TestListener : public HidListener {
public:
    explicit TestListener(RecordingBackend& backend) : backend(backend) {}
    ~TestListener() override { stop(); }
    void start(DeviceId device, EventSink* s) override {
        stop();
        backend.log.push_back("listener.start " + deviceKey(device));
        sink = s;
    }
    void stop() override {
        if (!sink) return;
        backend.log.push_back("listener.stop");
        announce(backend, sink, "listener");
        sink = nullptr;
    }

private:
    RecordingBackend& backend;
    EventSink* sink = nullptr;
};

class TestReportListener : public HidReportListener {
public:
    explicit TestReportListener(RecordingBackend& backend) : backend(backend) {}
    ~TestReportListener() override { stop(); }
    void start(DeviceId device, EventSink* sink) override {
        stop();
        backend.log.push_back("report.start " + deviceKey(device));
        backend.reportListeners[this] = {device, sink};
    }
    void stop() override {
        auto it = backend.reportListeners.find(this);
        if (it == backend.reportListeners.end()) return;
        backend.log.push_back("report.stop");
        announce(backend, it->second.second, "report");
        backend.reportListeners.erase(it);
    }

private:
    RecordingBackend& backend;
};

class TestWatcher : public HidWatcher {
public:
    explicit TestWatcher(RecordingBackend& backend) : backend(backend) {}
    ~TestWatcher() override { stop(); }
    void start(EventSink* sink) override {
        stop();
        backend.log.push_back("watcher.start");
        backend.watchers[this] = sink;
        if (sink) sink->success(deviceListValue(backend.devices));
    }
    void stop() override {
        auto it = backend.watchers.find(this);
        if (it == backend.watchers.end()) return;
        backend.log.push_back("watcher.stop");
        announce(backend, it->second, "watcher");
        backend.watchers.erase(it);
    }

private:
    RecordingBackend& backend;
};

} // namespace

void RecordingBackend::pressKey(std::int32_t virtualKey, bool down, bool injectedByTalvo) {
    auto copy = hooks;
    for (auto& [owner, onStroke] : copy) onStroke(KeyStroke{virtualKey, down, injectedByTalvo});
}

void RecordingBackend::emitReport(DeviceId device, const std::vector<std::uint8_t>& bytes) {
    for (auto& [owner, entry] : reportListeners)
        if (entry.first == device && entry.second) entry.second->success(reportValue(bytes));
}

void RecordingBackend::changeDevices(std::vector<DeviceId> present) {
    devices = std::move(present);
    for (auto& [owner, sink] : watchers)
        if (sink) sink->success(deviceListValue(devices));
}

std::unique_ptr<KeyboardHook> RecordingBackend::createKeyboardHook() { return std::make_unique<TestHook>(*this); }

std::vector<DeviceId> RecordingBackend::listDevices() { return devices; }

bool RecordingBackend::isDeviceConnected(DeviceId device) {
    return std::find(devices.begin(), devices.end(), device) != devices.end();
}

bool RecordingBackend::sendOutputReport(DeviceId device, std::span<const std::uint8_t> bytes) {
    std::string entry = "send " + deviceKey(device);
    for (auto b : bytes) entry += " " + std::to_string(b);
    log.push_back(entry);
    return operationsSucceed && isDeviceConnected(device);
}

std::unique_ptr<HidListener> RecordingBackend::createListener() { return std::make_unique<TestListener>(*this); }

std::unique_ptr<HidReportListener> RecordingBackend::createReportListener() {
    return std::make_unique<TestReportListener>(*this);
}

std::unique_ptr<HidWatcher> RecordingBackend::createWatcher() { return std::make_unique<TestWatcher>(*this); }

void RecordingBackend::typeText(std::string utf8, PasteDone done) {
    log.push_back("type " + utf8);
    done(operationsSucceed);
}

void RecordingBackend::pasteViaClipboard(std::string utf8, PasteDone done) {
    log.push_back("paste " + utf8);
    done(operationsSucceed);
}

} // namespace talvo_native_tools::testing
