#include "linux_backend.h"

#include "common/job_thread.h"
#include "evdev/evdev_element_reader.h"
#include "hidraw/hidraw_devices.h"
#include "hidraw/hidraw_report_reader.h"
#include "hidraw/hidraw_watcher.h"
#include "platform_version.h"
#include "x11/x_active_window.h"
#include "x11/x_auto_paste.h"
#include "x11/x_raw_key_listener.h"

#include <atomic>
#include <chrono>

namespace talvo_native_tools {
namespace {

using Clock = std::chrono::steady_clock;

// Strokes our own typing and pasting synthesise come back through the raw key listener like any other
// (X tells nobody who injected them). They are marked while an injection runs and for a short while after,
// until the listener's connection has seen them.
class InjectionWindow {
public:
    static constexpr std::chrono::milliseconds kTail{250};
    void begin() { until = Clock::time_point::max().time_since_epoch().count(); }
    void end() { until = (Clock::now() + kTail).time_since_epoch().count(); }
    bool active() const { return Clock::now().time_since_epoch().count() <= until.load(); }

private:
    std::atomic<Clock::rep> until{0};
};

// One for the process: the two plugins of the library each have a back end, and strokes typed by either
// must be recognised by the keyboard hooks of both.
std::shared_ptr<InjectionWindow> sharedInjectionWindow() {
    static auto window = std::make_shared<InjectionWindow>();
    return window;
}

// Hands work from a component's own thread to the platform thread, and drops it once the component stopped:
// a report read just before stop must not reach a sink that is about to be released.
class Handover {
public:
    explicit Handover(TaskPoster post) : post(std::move(post)) {}
    void open() { alive = std::make_shared<std::atomic<bool>>(true); }
    void close() {
        if (alive) *alive = false;
    }
    void send(std::function<void()> task) {
        post([alive = alive, task = std::move(task)] {
            if (*alive) task();
        });
    }

private:
    TaskPoster post;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(false);
};

class LinuxKeyboardHook : public KeyboardHook {
public:
    LinuxKeyboardHook(TaskPoster post, std::string display, std::shared_ptr<InjectionWindow> injection)
        : handover(std::move(post)), listener(std::move(display)), injection(std::move(injection)) {}
    ~LinuxKeyboardHook() override { uninstall(); }

    bool install(std::function<void(const KeyStroke&)> onStroke) override {
        uninstall();
        handover.open();
        return listener.start([this, onStroke = std::move(onStroke)](const linux_x11::RawKeyEvent& event) {
            if (event.virtualKey == 0) return;
            const KeyStroke stroke{event.virtualKey, event.down, injection->active()};
            handover.send([onStroke, stroke] { onStroke(stroke); });
        });
    }
    void uninstall() override {
        listener.stop();
        handover.close();
    }

private:
    Handover handover;
    linux_x11::XRawKeyListener listener;
    std::shared_ptr<InjectionWindow> injection;
};

class LinuxReportListener : public HidReportListener {
public:
    LinuxReportListener(TaskPoster post, const linux_hid::HidrawDevices& devices)
        : handover(std::move(post)), devices(devices) {}
    ~LinuxReportListener() override { stop(); }

    void start(DeviceId device, EventSink* sink) override {
        stop();
        handover.open();
        // A device that is absent now sends nothing; the application listens again when it arrives.
        reader.start(devices, device.vendorId, device.productId, [this, sink](std::vector<std::uint8_t> report) {
            handover.send([sink, report = std::move(report)] {
                if (sink) sink->success(reportValue(report));
            });
        });
    }
    void stop() override {
        reader.stop();
        handover.close();
    }

private:
    Handover handover;
    const linux_hid::HidrawDevices& devices;
    linux_hid::HidrawReportReader reader;
};

class LinuxWatcher : public HidWatcher {
public:
    LinuxWatcher(TaskPoster post, HidAccess& access, std::filesystem::path deviceRoot)
        : handover(std::move(post)), access(access), watcher(std::move(deviceRoot)) {}
    ~LinuxWatcher() override { stop(); }

    void start(EventSink* sink) override {
        stop();
        handover.open();
        watcher.start([this, sink] {
            handover.send([this, sink] { sendList(sink); });
        });
        sendList(sink);
    }
    void stop() override {
        watcher.stop();
        handover.close();
    }

private:
    void sendList(EventSink* sink) {
        if (sink) sink->success(deviceListValue(access.listDevices()));
    }

    Handover handover;
    HidAccess& access;
    linux_hid::HidrawWatcher watcher;
};

// Keys and mouse input of a HID keyboard or mouse, from its evdev nodes where they are readable.
class LinuxElementListener : public HidListener {
public:
    LinuxElementListener(TaskPoster post, const linux_hid::HidrawDevices& devices)
        : handover(std::move(post)), devices(devices) {}
    ~LinuxElementListener() override { stop(); }

    void start(DeviceId device, EventSink* sink) override {
        stop();
        handover.open();
        reader.start(devices, device.vendorId, device.productId, [this, sink](const linux_hid::EvdevElement& element) {
            const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            const HidElementEvent event = toEvent(now, element);
            handover.send([sink, event] {
                if (sink) sink->success(event.toValue());
            });
        });
    }
    void stop() override {
        reader.stop();
        handover.close();
    }

private:
    static HidElementEvent toEvent(std::int64_t timestamp, const linux_hid::EvdevElement& element) {
        using Kind = linux_hid::EvdevElement::Kind;
        switch (element.kind) {
        case Kind::key:
            return HidElementEvent::key(timestamp, element.code, element.value != 0);
        case Kind::button:
            return HidElementEvent::button(timestamp, element.code, element.value != 0);
        case Kind::wheel:
            return HidElementEvent::wheel(timestamp, element.value);
        case Kind::motionX:
            return HidElementEvent::motion(timestamp, true, element.value);
        case Kind::motionY:
            break;
        }
        return HidElementEvent::motion(timestamp, false, element.value);
    }

    Handover handover;
    const linux_hid::HidrawDevices& devices;
    linux_hid::EvdevElementReader reader;
};

class LinuxBackend : public PlatformBackend, public HidAccess, public AutoPaste {
public:
    LinuxBackend(TaskPoster post, LinuxBackendRoots roots)
        : post(std::move(post)), roots(roots), devices(roots.hidrawSysfs, roots.deviceRoot),
          paste(roots.displayName), injection(sharedInjectionWindow()) {}

    std::string platformVersion() override { return linuxPlatformVersion(); }
    std::unique_ptr<KeyboardHook> createKeyboardHook() override {
        return std::make_unique<LinuxKeyboardHook>(post, roots.displayName, injection);
    }
    HidAccess& hid() override { return *this; }
    AutoPaste& autoPaste() override { return *this; }
    std::int64_t activeWindow() override { return focusedWindow.query(); }

    std::vector<DeviceId> listDevices() override {
        std::vector<DeviceId> list;
        for (const auto& node : devices.list()) list.push_back({node.vendorId, node.productId});
        return list;
    }
    bool isDeviceConnected(DeviceId device) override { return devices.isConnected(device.vendorId, device.productId); }
    bool sendOutputReport(DeviceId device, std::span<const std::uint8_t> bytes) override {
        return devices.sendOutputReport(device.vendorId, device.productId, bytes);
    }
    std::unique_ptr<HidListener> createListener() override {
        return std::make_unique<LinuxElementListener>(post, devices);
    }
    std::unique_ptr<HidReportListener> createReportListener() override {
        return std::make_unique<LinuxReportListener>(post, devices);
    }
    std::unique_ptr<HidWatcher> createWatcher() override {
        return std::make_unique<LinuxWatcher>(post, *this, roots.deviceRoot);
    }

    void typeText(std::string utf8, PasteDone done) override {
        runPaste([this, utf8 = std::move(utf8)] { return paste.typeText(utf8); }, std::move(done));
    }
    void pasteViaClipboard(std::string utf8, PasteDone done) override {
        runPaste([this, utf8 = std::move(utf8)] { return paste.pasteViaClipboard(utf8); }, std::move(done));
    }

private:
    TaskPoster post;
    LinuxBackendRoots roots;
    linux_hid::HidrawDevices devices;
    linux_x11::XAutoPaste paste;
    std::shared_ptr<InjectionWindow> injection;
    linux_x11::XActiveWindow focusedWindow{roots.displayName};
    // Last, so that it stops before what its jobs use goes away.
    JobThread pasteThread;

    // Waiting for held modifiers and for the focused client to fetch the clipboard happens here, never on
    // the platform thread: when the focused window is one of the application's own, the platform thread is
    // the one that has to fetch.
    void runPaste(std::function<bool()> job, PasteDone done) {
        pasteThread.post([this, job = std::move(job), done = answerOnPlatformThread(post, std::move(done))] {
            injection->begin();
            const bool carriedOut = job();
            injection->end();
            done(carriedOut);
        });
    }
};

} // namespace

std::shared_ptr<PlatformBackend> createLinuxBackend(TaskPoster postTask, LinuxBackendRoots roots) {
    return std::make_shared<LinuxBackend>(std::move(postTask), std::move(roots));
}

} // namespace talvo_native_tools
