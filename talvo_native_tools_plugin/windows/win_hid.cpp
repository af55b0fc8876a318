#include "win_hid.h"

#include <vector>

namespace talvo_native_tools::windows {

namespace {

std::int64_t nowMillisSinceEpoch() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    return static_cast<std::int64_t>((t.QuadPart - 116444736000000000ULL) / 10000ULL);
}

// The raw input of one WM_INPUT, or nothing if it cannot be fetched whole.
std::vector<std::uint8_t> rawInputOf(LPARAM lParam) {
    UINT size = 0;
    const UINT header = sizeof(RAWINPUTHEADER);
    GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, nullptr, &size, header);
    if (size == 0) return {};
    std::vector<std::uint8_t> buffer(size, 0);
    if (GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, buffer.data(), &size, header) != size)
        return {};
    return buffer;
}

std::optional<DeviceId> rawDeviceId(HANDLE rawDevice) {
    UINT chars = 0;
    GetRawInputDeviceInfoW(rawDevice, RIDI_DEVICENAME, nullptr, &chars);
    if (chars == 0) return std::nullopt;
    std::wstring name(chars, L'\0');
    if (GetRawInputDeviceInfoW(rawDevice, RIDI_DEVICENAME, name.data(), &chars) == static_cast<UINT>(-1))
        return std::nullopt;
    HANDLE device = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) return std::nullopt;
    auto id = readDeviceId(device);
    CloseHandle(device);
    return id;
}

const RAWINPUT* matchingInput(const std::vector<std::uint8_t>& buffer, DeviceId wanted) {
    if (buffer.size() < sizeof(RAWINPUTHEADER)) return nullptr;
    const auto* input = reinterpret_cast<const RAWINPUT*>(buffer.data());
    auto id = rawDeviceId(input->header.hDevice);
    if (!id || !(*id == wanted)) return nullptr;
    return input;
}

void sendReport(const std::weak_ptr<ReportMailbox>& mailbox, std::vector<std::uint8_t> bytes) {
    if (auto open = mailbox.lock(); open && open->sink) open->sink->success(reportValue(bytes));
}

DWORD WINAPI readReports(LPVOID parameter) {
    std::unique_ptr<std::shared_ptr<ReaderShared>> owned(static_cast<std::shared_ptr<ReaderShared>*>(parameter));
    std::shared_ptr<ReaderShared> shared = *owned;
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!HidD_GetPreparsedData(shared->device, &preparsed)) return 0;
    HIDP_CAPS caps{};
    const NTSTATUS status = HidP_GetCaps(preparsed, &caps);
    HidD_FreePreparsedData(preparsed);
    if (status != HIDP_STATUS_SUCCESS || caps.InputReportByteLength == 0) return 0;

    std::vector<std::uint8_t> buffer(caps.InputReportByteLength, 0);
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!overlapped.hEvent) return 0;
    auto handOver = [&shared](const std::uint8_t* data, DWORD count) {
        std::vector<std::uint8_t> bytes(data, data + count);
        auto mailbox = shared->mailbox;
        shared->postTask([mailbox, bytes = std::move(bytes)]() mutable { sendReport(mailbox, std::move(bytes)); });
    };
    while (!shared->stop.load()) {
        ResetEvent(overlapped.hEvent);
        DWORD read = 0;
        if (ReadFile(shared->device, buffer.data(), static_cast<DWORD>(buffer.size()), &read, &overlapped)) {
            if (read > 0) handOver(buffer.data(), read);
            continue;
        }
        if (GetLastError() != ERROR_IO_PENDING) break; // unplugged, or the handle is gone
        const DWORD wait = WaitForSingleObject(overlapped.hEvent, 100);
        if (wait == WAIT_OBJECT_0) {
            if (GetOverlappedResult(shared->device, &overlapped, &read, FALSE) && read > 0)
                handOver(buffer.data(), read);
        } else if (wait == WAIT_TIMEOUT) {
            CancelIo(shared->device);
            // The buffer and the record may be reused only after the cancelled read has completed.
            GetOverlappedResult(shared->device, &overlapped, &read, TRUE);
        } else {
            break;
        }
    }
    CloseHandle(overlapped.hEvent);
    return 0;
}

} // namespace

std::optional<DeviceId> readDeviceId(HANDLE device) {
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof(attributes);
    if (!HidD_GetAttributes(device, &attributes)) return std::nullopt;
    return DeviceId{attributes.VendorID, attributes.ProductID};
}

template <typename Visit> void walkHidInterfaces(DWORD access, DWORD flags, Visit&& visit) {
    GUID hidGuid;
    HidD_GetHidGuid(&hidGuid);
    HDEVINFO set = SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) return;
    SP_DEVICE_INTERFACE_DATA interfaceData{};
    interfaceData.cbSize = sizeof(interfaceData);
    for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &interfaceData); ++index) {
        DWORD needed = 0;
        SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, nullptr, 0, &needed, nullptr);
        if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
        std::vector<std::uint8_t> storage(needed, 0);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, detail, needed, nullptr, nullptr)) continue;
        HANDLE device = CreateFileW(detail->DevicePath, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, flags, nullptr);
        if (device == INVALID_HANDLE_VALUE) continue;
        const bool done = visit(device);
        if (device != INVALID_HANDLE_VALUE) CloseHandle(device);
        if (done) break;
    }
    SetupDiDestroyDeviceInfoList(set);
}

std::vector<DeviceId> WinHidAccess::listDevices() {
    std::vector<DeviceId> devices;
    walkHidInterfaces(0, 0, [&devices](HANDLE& device) {
        if (auto id = readDeviceId(device)) devices.push_back(*id);
        return false;
    });
    return devices;
}

bool WinHidAccess::isDeviceConnected(DeviceId wanted) {
    bool found = false;
    walkHidInterfaces(0, 0, [&](HANDLE& device) {
        auto id = readDeviceId(device);
        found = id && *id == wanted;
        return found;
    });
    return found;
}

bool WinHidAccess::sendOutputReport(DeviceId wanted, std::span<const std::uint8_t> bytes) {
    bool written = false;
    std::vector<std::uint8_t> report(bytes.begin(), bytes.end());
    walkHidInterfaces(GENERIC_WRITE, 0, [&](HANDLE& device) {
        auto id = readDeviceId(device);
        if (!id || !(*id == wanted)) return false;
        written = HidD_SetOutputReport(device, report.data(), static_cast<ULONG>(report.size()));
        return true;
    });
    return written;
}

void WinHidListener::start(DeviceId wanted, EventSink* newSink) {
    destroyWindow(window);
    device = wanted;
    sink = newSink;
    window = createMessageWindow(L"TalvoHidListenerWindow", this);
    if (!window) return;
    RAWINPUTDEVICE devices[2] = {{0x01, 0x06, RIDEV_INPUTSINK, window}, {0x01, 0x02, RIDEV_INPUTSINK, window}};
    RegisterRawInputDevices(devices, 2, sizeof(RAWINPUTDEVICE));
}

void WinHidListener::stop() {
    destroyWindow(window);
    sink = nullptr;
}

void WinHidListener::onWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INPUT) return;
    const auto buffer = rawInputOf(lParam);
    const RAWINPUT* input = matchingInput(buffer, device);
    if (!input || !sink) return;
    const std::int64_t timestamp = nowMillisSinceEpoch();
    std::optional<HidElementEvent> event;
    if (input->header.dwType == RIM_TYPEKEYBOARD) {
        const auto& k = input->data.keyboard;
        event = HidElementEvent::key(timestamp, k.MakeCode, !(k.Flags & RI_KEY_BREAK));
    } else if (input->header.dwType == RIM_TYPEMOUSE) {
        const auto& m = input->data.mouse;
        const USHORT flags = m.usButtonFlags;
        static constexpr struct { USHORT flag; int button; bool pressed; } buttons[] = {
            {0x1, 1, true}, {0x2, 1, false}, {0x4, 2, true}, {0x8, 2, false}, {0x10, 3, true}, {0x20, 3, false}};
        for (const auto& b : buttons)
            if (!event && (flags & b.flag)) event = HidElementEvent::button(timestamp, b.button, b.pressed);
        if (!event && (flags & 0x400))
            event = HidElementEvent::wheel(timestamp, static_cast<SHORT>(m.usButtonData) / 120);
        if (!event && m.lLastX != 0) event = HidElementEvent::motion(timestamp, true, m.lLastX);
        if (!event && m.lLastY != 0) event = HidElementEvent::motion(timestamp, false, m.lLastY);
    }
    if (event) sink->success(event->toValue());
}

void WinHidReportListener::start(DeviceId wanted, EventSink* newSink) {
    stop();
    device = wanted;
    sink = newSink;
    mailbox = std::make_shared<ReportMailbox>(ReportMailbox{newSink});
    shared = std::make_shared<ReaderShared>();
    shared->mailbox = mailbox;
    shared->postTask = postTask;
    walkHidInterfaces(GENERIC_READ, FILE_FLAG_OVERLAPPED, [&](HANDLE& handle) {
        auto id = readDeviceId(handle);
        if (!id || !(*id == wanted)) return false;
        shared->device = handle;
        handle = INVALID_HANDLE_VALUE; // kept until stop
        auto* parameter = new std::shared_ptr<ReaderShared>(shared);
        readerThread = CreateThread(nullptr, 0, &readReports, parameter, 0, nullptr);
        if (!readerThread) delete parameter;
        return true;
    });
    if (readerThread) return;
    window = createMessageWindow(L"TalvoHidReportListenerWindow", this);
    if (!window) return;
    RAWINPUTDEVICE devices[3] = {{0x01, 0x00, RIDEV_INPUTSINK | RIDEV_DEVNOTIFY, window},
                                 {0x0C, 0x00, RIDEV_INPUTSINK | RIDEV_DEVNOTIFY, window},
                                 {0x00, 0x00, RIDEV_INPUTSINK | RIDEV_DEVNOTIFY, window}};
    RegisterRawInputDevices(devices, 3, sizeof(RAWINPUTDEVICE));
}

void WinHidReportListener::stop() {
    if (shared) shared->stop.store(true);
    if (readerThread) {
        WaitForSingleObject(readerThread, 1000);
        CloseHandle(readerThread);
        readerThread = nullptr;
    }
    if (shared && shared->device != INVALID_HANDLE_VALUE) {
        CloseHandle(shared->device);
        shared->device = INVALID_HANDLE_VALUE;
    }
    shared.reset();
    destroyWindow(window);
    mailbox.reset(); // reports still on their way to the platform thread are dropped
    sink = nullptr;
}

void WinHidReportListener::onWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INPUT) return;
    const auto buffer = rawInputOf(lParam);
    const RAWINPUT* input = matchingInput(buffer, device);
    if (!input || !sink || input->header.dwType != RIM_TYPEHID) return;
    const auto& hid = input->data.hid;
    const std::size_t offset = offsetof(RAWINPUT, data.hid.bRawData);
    if (hid.dwCount == 0 || hid.dwSizeHid == 0 || offset + hid.dwSizeHid > buffer.size()) return;
    sink->success(reportValue(std::span<const std::uint8_t>(buffer.data() + offset, hid.dwSizeHid)));
}

void WinHidWatcher::start(EventSink* newSink) {
    stop();
    sink = newSink;
    window = createMessageWindow(L"TalvoHidWatcherWindow", this);
    if (window) {
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof(filter);
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        HidD_GetHidGuid(&filter.dbcc_classguid);
        notification = RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    }
    sendDeviceList();
}

void WinHidWatcher::stop() {
    if (notification) UnregisterDeviceNotification(notification);
    notification = nullptr;
    destroyWindow(window);
    sink = nullptr;
}

void WinHidWatcher::sendDeviceList() {
    if (!sink) return;
    WinHidAccess access({});
    sink->success(deviceListValue(access.listDevices()));
}

void WinHidWatcher::onWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_DEVICECHANGE && (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE))
        sendDeviceList();
}

} // namespace talvo_native_tools::windows
