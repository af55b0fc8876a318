#pragma once

#include "orvel_utils/utils/error_text.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace talvo {

// A channel payload without a required key, or with a value of the wrong kind.
class UsbHidTypeError : public orvel::Exception {
public:
    using orvel::Exception::Exception;
};

struct UsbHidDeviceInfo {
    int vendorId = 0;
    int productId = 0;
    std::optional<int> versionNumber;
    std::optional<QString> manufacturer;
    std::optional<QString> product;
    std::optional<QString> serialNumber;
    std::optional<int> hidVersionNumber;
    std::optional<int> countryCode;
    std::optional<int> maxInputReportSize;
    std::optional<int> maxOutputReportSize;
    std::optional<int> maxFeatureReportSize;
    std::optional<int> primaryUsagePage;
    std::optional<int> primaryUsage;
    std::optional<int> locationId;
    std::optional<bool> isOpen;
    std::optional<QString> transport;
    std::optional<QString> devicePath;

    static UsbHidDeviceInfo fromMap(const QVariantMap& map);
    bool operator==(const UsbHidDeviceInfo&) const = default;
};

enum class HidElementType { input, output, feature, collection };

struct UsbHidKeyEvent {
    int usage = 0;
    int usagePage = 0;
    int value = 0;
    QDateTime timestamp;
    std::optional<HidElementType> elementType;
    std::optional<int> logicalMinimum, logicalMaximum;
    std::optional<int> physicalMinimum, physicalMaximum;
    std::optional<int> unit, unitExponent;
    std::optional<int> reportSize, reportCount;
    std::optional<bool> isRelative, isWrapping, isLinear;

    // Without "timestamp" the event is stamped with the time of parsing.
    static UsbHidKeyEvent fromMap(const QVariantMap& map);
};

struct UsbHidReportEvent {
    QList<int> data;

    static UsbHidReportEvent fromMap(const QVariantMap& map);
    // "UsbHidReportEvent{data: [2, 0, 128]}"
    QString toString() const;
    bool operator==(const UsbHidReportEvent&) const = default;
};

// A channel event that must be a map; anything else is a type error.
QVariantMap requireMap(const QVariant& value, const char* what);

} // namespace talvo
