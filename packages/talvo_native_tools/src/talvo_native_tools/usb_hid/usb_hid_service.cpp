/*
 * Each UsbHidService method forwards to whatever TalvoNativeToolsPlatform::instance() returns at
 * the moment of the call. An instance set later is therefore used by later calls, but not by
 * subscriptions already made. usbHid() hands out one function-local static service.
 */
#include "talvo_native_tools/usb_hid/usb_hid_service.h"

namespace talvo {

QCoro::Task<QList<UsbHidDeviceInfo>> UsbHidService::listDevices() {
    return TalvoNativeToolsPlatform::instance()->listUsbHidDevices();
}

orvel::Subscription UsbHidService::watchDevices(TalvoNativeToolsPlatform::OnEvent<QList<UsbHidDeviceInfo>> onEvent,
                                                TalvoNativeToolsPlatform::OnError onError) {
    return TalvoNativeToolsPlatform::instance()->watchUsbHidDevices(std::move(onEvent), std::move(onError));
}

orvel::Subscription UsbHidService::listen(int vendorId, int productId,
                                          TalvoNativeToolsPlatform::OnEvent<UsbHidKeyEvent> onEvent,
                                          TalvoNativeToolsPlatform::OnError onError) {
    return TalvoNativeToolsPlatform::instance()->listenUsbHid(vendorId, productId, std::move(onEvent), std::move(onError));
}

orvel::Subscription UsbHidService::listenReports(int vendorId, int productId,
                                                 TalvoNativeToolsPlatform::OnEvent<UsbHidReportEvent> onEvent,
                                                 TalvoNativeToolsPlatform::OnError onError) {
    return TalvoNativeToolsPlatform::instance()->listenUsbHidReports(vendorId, productId, std::move(onEvent),
                                                                     std::move(onError));
}

// The device is always the fixed SpeechMike target: vendor 2321, product 3100, interface 4.
QCoro::Task<bool> UsbHidService::sendData(QList<int> data) {
    return TalvoNativeToolsPlatform::instance()->sendUsbHidData(kSpeechMikeVendorId, kSpeechMikeProductId,
                                                                kSpeechMikeInterface, std::move(data));
}

UsbHidService& TalvoNativeTools::usbHid() {
    // The service has no data members, so sharing one is enough. C++ makes its first construction
    // thread-safe.
    static UsbHidService service;
    return service;
}

} // namespace talvo
