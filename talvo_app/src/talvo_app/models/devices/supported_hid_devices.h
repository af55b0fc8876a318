/*
 * Describes one supported dictation device: its numeric IDs, texts and decoder type. The lookups
 * run over a fixed list.
 */
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace talvo {

enum class HidDeviceType { speechMike };

struct SupportedHidDevice {
    int vendorId = 0;
    int productId = 0;
    QString name;
    QString description;
    HidDeviceType type = HidDeviceType::speechMike;

    // Compares all five fields, so entries differing only in name are unequal.
    bool operator==(const SupportedHidDevice&) const = default;
    QString vendorIdHex() const;
    QString productIdHex() const;
    QString toString() const;
};

// The dictation devices we decode.
namespace SupportedHidDevices {
const QList<SupportedHidDevice>& all();
bool isSupported(int vendorId, int productId);
// Returns nullopt for an unknown pair; isSupported is just this check.
std::optional<SupportedHidDevice> getDevice(int vendorId, int productId);
} // namespace SupportedHidDevices

// "2321:3100": vendor and product ID in decimal.
QString hidDeviceKey(int vendorId, int productId);

} // namespace talvo
