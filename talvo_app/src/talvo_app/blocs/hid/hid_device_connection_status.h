/*
 * One device arriving or leaving, as HidBloc publishes it, with equality over both fields and a
 * text form.
 */
#pragma once

#include "talvo_native_tools/usb_hid/usb_hid_models.h"

#include <QString>

namespace talvo {

// A device that came or went.
struct HidDeviceConnectionStatus {
    UsbHidDeviceInfo device;
    bool isConnected = false;

    // Compares the device and the flag member by member, so UsbHidDeviceInfo must itself be
    // equality-comparable.
    bool operator==(const HidDeviceConnectionStatus&) const = default;
    // "HidDeviceConnectionStatus(device: 2321:3100, isConnected: true)"
    QString toString() const {
        return QStringLiteral("HidDeviceConnectionStatus(device: %1:%2, isConnected: %3)")
            .arg(device.vendorId)
            .arg(device.productId)
            .arg(isConnected ? QStringLiteral("true") : QStringLiteral("false"));
    }
};

} // namespace talvo
