#pragma once

#include "common/backend.h"
#include "message_window.h"
#include "win_headers.h"

#include <atomic>
#include <memory>
#include <optional>

namespace talvo_native_tools::windows {

// The HID attributes of an opened interface.
std::optional<DeviceId> readDeviceId(HANDLE device);

// Every present HID interface, opened with the given access; `visit` answers true to end the walk and may
// take the handle (setting it to INVALID_HANDLE_VALUE), otherwise the walk closes it.
template <typename Visit> void walkHidInterfaces(DWORD access, DWORD flags, Visit&& visit);

class WinHidListener : public HidListener, private WindowMessageTarget {
public:
    ~WinHidListener() override { stop(); }
    void start(DeviceId device, EventSink* sink) override;
    void stop() override;

private:
    void onWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND window = nullptr;
    DeviceId device;
    EventSink* sink = nullptr;
};

// Reports handed from the reader thread to the platform thread go through a mailbox that stop() closes:
// a report still on its way when the listener stops is dropped.
struct ReportMailbox {
    EventSink* sink = nullptr;
};

struct ReaderShared {
    std::atomic<bool> stop{false};
    HANDLE device = INVALID_HANDLE_VALUE;
    std::weak_ptr<ReportMailbox> mailbox;
    TaskPoster postTask;
};

class WinHidReportListener : public HidReportListener, private WindowMessageTarget {
public:
    explicit WinHidReportListener(TaskPoster postTask) : postTask(std::move(postTask)) {}
    ~WinHidReportListener() override { stop(); }
    void start(DeviceId device, EventSink* sink) override;
    void stop() override;

    bool reading() const { return readerThread != nullptr; }
    bool fallingBack() const { return window != nullptr; }

private:
    void onWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    TaskPoster postTask;
    HWND window = nullptr;
    DeviceId device;
    EventSink* sink = nullptr;
    std::shared_ptr<ReportMailbox> mailbox;
    std::shared_ptr<ReaderShared> shared;
    HANDLE readerThread = nullptr;
};

class WinHidWatcher : public HidWatcher, private WindowMessageTarget {
public:
    ~WinHidWatcher() override { stop(); }
    void start(EventSink* sink) override;
    void stop() override;

private:
    void onWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void sendDeviceList();

    HWND window = nullptr;
    HDEVNOTIFY notification = nullptr;
    EventSink* sink = nullptr;
};

class WinHidAccess : public HidAccess {
public:
    explicit WinHidAccess(TaskPoster postTask) : postTask(std::move(postTask)) {}
    std::vector<DeviceId> listDevices() override;
    bool isDeviceConnected(DeviceId device) override;
    bool sendOutputReport(DeviceId device, std::span<const std::uint8_t> bytes) override;
    std::unique_ptr<HidListener> createListener() override { return std::make_unique<WinHidListener>(); }
    std::unique_ptr<HidReportListener> createReportListener() override {
        return std::make_unique<WinHidReportListener>(postTask);
    }
    std::unique_ptr<HidWatcher> createWatcher() override { return std::make_unique<WinHidWatcher>(); }

private:
    TaskPoster postTask;
};

} // namespace talvo_native_tools::windows
