/*
 * Turns channel payloads, already converted to QVariant maps, into the HID model structs. Required
 * keys go through requireInt. Optional keys go through optionalInt, optionalText and optionalBool,
 * which leave an absent or null key as nullopt. A value of the wrong type throws UsbHidTypeError
 * naming the record and the key. An integer is accepted as an Int or LongLong variant and narrowed
 * to int.
 */
#include "talvo_native_tools/usb_hid/usb_hid_models.h"

#include <QStringList>

namespace talvo {
namespace {

// Only these two variant types count as integers, so a double such as 3.0 or a numeric string is
// rejected.
bool isInteger(const QVariant& v) { return v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong; }

[[noreturn]] void wrongKind(const char* record, const QString& key, const char* kind) {
    throw UsbHidTypeError(QStringLiteral("%1: \"%2\" must be %3").arg(QLatin1StringView(record), key, QLatin1StringView(kind)));
}

// A missing key gives an invalid QVariant, which fails isInteger. So an absent required key and a
// wrongly typed one produce the same message.
int requireInt(const QVariantMap& map, const QString& key, const char* record) {
    const QVariant v = map.value(key);
    if (!isInteger(v)) wrongKind(record, key, "an integer");
    return static_cast<int>(v.toLongLong());
}

std::optional<int> optionalInt(const QVariantMap& map, const QString& key, const char* record) {
    // Both an absent key and a null value give nullopt. Any other value that is not an integer
    // throws.
    if (!map.contains(key) || !map.value(key).isValid()) return std::nullopt;
    return requireInt(map, key, record);
}

std::optional<QString> optionalText(const QVariantMap& map, const QString& key, const char* record) {
    if (!map.contains(key) || !map.value(key).isValid()) return std::nullopt;
    // Only a QString is accepted; a number is not converted to text.
    if (map.value(key).typeId() != QMetaType::QString) wrongKind(record, key, "a text");
    return map.value(key).toString();
}

std::optional<bool> optionalBool(const QVariantMap& map, const QString& key, const char* record) {
    if (!map.contains(key) || !map.value(key).isValid()) return std::nullopt;
    if (map.value(key).typeId() != QMetaType::Bool) wrongKind(record, key, "a boolean");
    return map.value(key).toBool();
}

} // namespace

// Only a QVariantMap passes, so null or a list throws with `what` in the message, for example "A
// device must be a map".
QVariantMap requireMap(const QVariant& value, const char* what) {
    if (value.typeId() != QMetaType::QVariantMap) {
        throw UsbHidTypeError(QStringLiteral("%1 must be a map").arg(QLatin1StringView(what)));
    }
    return value.toMap();
}

// vendorId and productId are required, and every other field may be missing. The first key that
// fails throws, and the partly filled info is dropped.
UsbHidDeviceInfo UsbHidDeviceInfo::fromMap(const QVariantMap& m) {
    constexpr const char* r = "UsbHidDeviceInfo";
    UsbHidDeviceInfo info;
    info.vendorId = requireInt(m, QStringLiteral("vendorId"), r);
    info.productId = requireInt(m, QStringLiteral("productId"), r);
    info.versionNumber = optionalInt(m, QStringLiteral("versionNumber"), r);
    info.manufacturer = optionalText(m, QStringLiteral("manufacturer"), r);
    info.product = optionalText(m, QStringLiteral("product"), r);
    info.serialNumber = optionalText(m, QStringLiteral("serialNumber"), r);
    info.hidVersionNumber = optionalInt(m, QStringLiteral("hidVersionNumber"), r);
    info.countryCode = optionalInt(m, QStringLiteral("countryCode"), r);
    info.maxInputReportSize = optionalInt(m, QStringLiteral("maxInputReportSize"), r);
    info.maxOutputReportSize = optionalInt(m, QStringLiteral("maxOutputReportSize"), r);
    info.maxFeatureReportSize = optionalInt(m, QStringLiteral("maxFeatureReportSize"), r);
    info.primaryUsagePage = optionalInt(m, QStringLiteral("primaryUsagePage"), r);
    info.primaryUsage = optionalInt(m, QStringLiteral("primaryUsage"), r);
    info.locationId = optionalInt(m, QStringLiteral("locationId"), r);
    info.isOpen = optionalBool(m, QStringLiteral("isOpen"), r);
    info.transport = optionalText(m, QStringLiteral("transport"), r);
    info.devicePath = optionalText(m, QStringLiteral("devicePath"), r);
    return info;
}

UsbHidKeyEvent UsbHidKeyEvent::fromMap(const QVariantMap& m) {
    constexpr const char* r = "UsbHidKeyEvent";
    UsbHidKeyEvent event;
    event.usage = requireInt(m, QStringLiteral("usage"), r);
    event.usagePage = requireInt(m, QStringLiteral("usagePage"), r);
    event.value = requireInt(m, QStringLiteral("value"), r);
    // A present, non-null timestamp is read as milliseconds since the epoch in UTC, so 1000 is one
    // second past it. If the value is not an integer, the whole event throws.
    if (m.contains(QStringLiteral("timestamp")) && m.value(QStringLiteral("timestamp")).isValid()) {
        event.timestamp = QDateTime::fromMSecsSinceEpoch(m.value(QStringLiteral("timestamp")).toLongLong(), Qt::UTC);
        if (!isInteger(m.value(QStringLiteral("timestamp")))) wrongKind(r, QStringLiteral("timestamp"), "an integer");
    } else {
        event.timestamp = QDateTime::currentDateTimeUtc();
    }
    if (const auto type = optionalText(m, QStringLiteral("elementType"), r)) {
        // The index is cast straight to the enum, so this order must match HidElementType:
        // "feature" is index 2. An unknown name throws, and so does a different letter case.
        const QStringList names{QStringLiteral("input"), QStringLiteral("output"), QStringLiteral("feature"),
                                QStringLiteral("collection")};
        const auto index = names.indexOf(*type);
        if (index < 0) throw UsbHidTypeError(QStringLiteral("Unknown HidElementType: %1").arg(*type));
        event.elementType = static_cast<HidElementType>(index);
    }
    event.logicalMinimum = optionalInt(m, QStringLiteral("logicalMinimum"), r);
    event.logicalMaximum = optionalInt(m, QStringLiteral("logicalMaximum"), r);
    event.physicalMinimum = optionalInt(m, QStringLiteral("physicalMinimum"), r);
    event.physicalMaximum = optionalInt(m, QStringLiteral("physicalMaximum"), r);
    event.unit = optionalInt(m, QStringLiteral("unit"), r);
    event.unitExponent = optionalInt(m, QStringLiteral("unitExponent"), r);
    event.reportSize = optionalInt(m, QStringLiteral("reportSize"), r);
    event.reportCount = optionalInt(m, QStringLiteral("reportCount"), r);
    event.isRelative = optionalBool(m, QStringLiteral("isRelative"), r);
    event.isWrapping = optionalBool(m, QStringLiteral("isWrapping"), r);
    event.isLinear = optionalBool(m, QStringLiteral("isLinear"), r);
    return event;
}

// "data" is required and every item must be an integer. An empty list is valid. Values are stored
// as given, not masked to a byte.
UsbHidReportEvent UsbHidReportEvent::fromMap(const QVariantMap& m) {
    const QVariant data = m.value(QStringLiteral("data"));
    if (data.typeId() != QMetaType::QVariantList) wrongKind("UsbHidReportEvent", QStringLiteral("data"), "a list of integers");
    UsbHidReportEvent event;
    for (const QVariant& item : data.toList()) {
        if (!isInteger(item)) wrongKind("UsbHidReportEvent", QStringLiteral("data"), "a list of integers");
        event.data.push_back(static_cast<int>(item.toLongLong()));
    }
    return event;
}

// The values are joined in decimal with ", ", so an empty report prints "UsbHidReportEvent{data:
// []}".
QString UsbHidReportEvent::toString() const {
    QStringList parts;
    for (int byte : data) parts.push_back(QString::number(byte));
    return QStringLiteral("UsbHidReportEvent{data: [%1]}").arg(parts.join(QStringLiteral(", ")));
}

} // namespace talvo
