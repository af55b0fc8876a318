#pragma once

#include "talvo_native_tools/usb_hid/talvo_native_tools_platform.h"

#include "plugin_runtime/binary_messenger.h"

namespace talvo {

inline constexpr const char* kUsbHidEventChannel = "talvo_native_tools/usb_hid_event";
inline constexpr const char* kUsbHidReportChannel = "talvo_native_tools/usb_hid_report";
inline constexpr const char* kUsbHidConnectionChannel = "talvo_native_tools/usb_hid_connection";
inline constexpr const char* kUsbHidMethodChannel = "talvo_native_tools/usb_hid_method";

// Each subscription is one stream of its channel (see listenToEventChannel for the sharing rules).
class MethodChannelTalvoNativeTools : public TalvoNativeToolsPlatform {
public:
    // The messenger must outlive this object (the plugin host's lives for the process).
    explicit MethodChannelTalvoNativeTools(plugin_runtime::BinaryMessenger& messenger);

    QCoro::Task<QList<UsbHidDeviceInfo>> listUsbHidDevices() override;
    orvel::Subscription watchUsbHidDevices(OnEvent<QList<UsbHidDeviceInfo>> onEvent, OnError onError) override;
    orvel::Subscription listenUsbHid(int vendorId, int productId, OnEvent<UsbHidKeyEvent> onEvent,
                                     OnError onError) override;
    orvel::Subscription listenUsbHidReports(int vendorId, int productId, OnEvent<UsbHidReportEvent> onEvent,
                                            OnError onError) override;
    QCoro::Task<bool> sendUsbHidData(int vendorId, int productId, int interfaceNumber, QList<int> data) override;

private:
    plugin_runtime::BinaryMessenger& messenger;
};

} // namespace talvo
