/*
 * Holds the fixed list of dictation devices the application decodes and looks devices up by vendor
 * and product ID. It also formats IDs as hexadecimal text for display and as a decimal key.
 */
#include "talvo_app/models/devices/supported_hid_devices.h"

namespace talvo {
namespace {
// Uppercase hex with a "0x" prefix and no padding: 255 gives "0xFF".
QString hex(int id) { return QStringLiteral("0x") + QString::number(id, 16).toUpper(); }
} // namespace

QString SupportedHidDevice::vendorIdHex() const { return hex(vendorId); }
QString SupportedHidDevice::productIdHex() const { return hex(productId); }
// Gives "name (0xV:0xP)" in hexadecimal, unlike hidDeviceKey, which uses decimal.
QString SupportedHidDevice::toString() const {
    return name + QStringLiteral(" (") + vendorIdHex() + QLatin1Char(':') + productIdHex() + QLatin1Char(')');
}

const QList<SupportedHidDevice>& SupportedHidDevices::all() {
    // Function-local static, so the list is built once, on the first call.
    static const QList<SupportedHidDevice> devices{
        {2321, 3100, QStringLiteral("Philips SpeechMike III"),
         QStringLiteral("Professional dictation microphone with buttons"), HidDeviceType::speechMike},
    };
    return devices;
}

std::optional<SupportedHidDevice> SupportedHidDevices::getDevice(int vendorId, int productId) {
    // Linear scan that returns the first entry whose vendor and product IDs both match, or nullopt
    // when none does.
    for (const auto& device : all()) {
        if (device.vendorId == vendorId && device.productId == productId) {
            return device;
        }
    }
    return std::nullopt;
}

bool SupportedHidDevices::isSupported(int vendorId, int productId) { return getDevice(vendorId, productId).has_value(); }

// Decimal, with no padding or prefix.
QString hidDeviceKey(int vendorId, int productId) {
    return QString::number(vendorId) + QLatin1Char(':') + QString::number(productId);
}

} // namespace talvo
