#pragma once

#include "talvo_native_tools/usb_hid/talvo_native_tools_platform.h"

namespace talvo {

// What the application uses to reach HID devices; forwards to the platform instance.
class UsbHidService {
public:
    static constexpr int kSpeechMikeVendorId = 2321;  // 0x0911
    static constexpr int kSpeechMikeProductId = 3100; // 0x0C1C
    static constexpr int kSpeechMikeInterface = 4;

    QCoro::Task<QList<UsbHidDeviceInfo>> listDevices();
    orvel::Subscription watchDevices(TalvoNativeToolsPlatform::OnEvent<QList<UsbHidDeviceInfo>> onEvent,
                                     TalvoNativeToolsPlatform::OnError onError);
    orvel::Subscription listen(int vendorId, int productId, TalvoNativeToolsPlatform::OnEvent<UsbHidKeyEvent> onEvent,
                               TalvoNativeToolsPlatform::OnError onError);
    orvel::Subscription listenReports(int vendorId, int productId,
                                      TalvoNativeToolsPlatform::OnEvent<UsbHidReportEvent> onEvent,
                                      TalvoNativeToolsPlatform::OnError onError);
    // An output report to the SpeechMike (its LEDs).
    QCoro::Task<bool> sendData(QList<int> data);
};

namespace TalvoNativeTools {
// The shared service, made on first use.
UsbHidService& usbHid();
} // namespace TalvoNativeTools

} // namespace talvo
