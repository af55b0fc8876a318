/*
 * Declares the abstract way the application reaches HID devices. It offers one-shot queries and
 * sends as QCoro tasks, and event streams as orvel subscriptions whose errors arrive as
 * exception_ptr. One shared implementation is kept for the whole process.
 */
#pragma once

#include "talvo_native_tools/usb_hid/usb_hid_models.h"

#include "orvel_utils/data_subject/subscription.h"

#include <QCoroTask>
#include <QList>

#include <exception>
#include <functional>
#include <memory>

namespace talvo {

// How the application reaches HID devices: by default the plugin's four HID channels.
class TalvoNativeToolsPlatform {
public:
    using OnError = std::function<void(std::exception_ptr)>;
    template <typename T> using OnEvent = std::function<void(const T&)>;

    virtual ~TalvoNativeToolsPlatform() = default;

    virtual QCoro::Task<QList<UsbHidDeviceInfo>> listUsbHidDevices() = 0;
    virtual orvel::Subscription watchUsbHidDevices(OnEvent<QList<UsbHidDeviceInfo>> onEvent, OnError onError) = 0;
    virtual orvel::Subscription listenUsbHid(int vendorId, int productId, OnEvent<UsbHidKeyEvent> onEvent,
                                             OnError onError) = 0;
    virtual orvel::Subscription listenUsbHidReports(int vendorId, int productId, OnEvent<UsbHidReportEvent> onEvent,
                                                    OnError onError) = 0;
    virtual QCoro::Task<bool> sendUsbHidData(int vendorId, int productId, int interfaceNumber, QList<int> data) = 0;

    static std::shared_ptr<TalvoNativeToolsPlatform> instance();
    // Only later calls to instance() see the replacement. Holders of the old pointer keep using
    // the old instance.
    static void setInstance(std::shared_ptr<TalvoNativeToolsPlatform> platform);
};

} // namespace talvo
