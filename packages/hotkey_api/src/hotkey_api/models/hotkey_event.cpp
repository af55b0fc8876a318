/*
 * Converts a HotkeyEvent to a readable string and parses one from the map form used by the
 * channel. Parsing throws HotkeyEventError on any bad field.
 */
#include "hotkey_api/models/hotkey_event.h"

#include "hotkey_api/utils/physical_keyboard_helper.h"

namespace talvo {

QString HotkeyEvent::toString() const {
    // The key's usage is printed in hex without a prefix.
    const QString keyText = key ? QStringLiteral("PhysicalKeyboardKey#%1").arg(key->usage, 0, 16) : QStringLiteral("null");
    return QStringLiteral("HotkeyEvent(key: ") + keyText + QStringLiteral(", type: HotkeyEventType.") +
           orvel::enumName(type) + QStringLiteral(")");
}

HotkeyEvent HotkeyEvent::fromMap(const QVariantMap& map) {
    const QVariant key = map.value(QStringLiteral("key"));
    const auto keyType = key.typeId();
    // A missing key yields an invalid variant and throws here. Floating-point or string numbers
    // are refused as well.
    if (keyType != QMetaType::Int && keyType != QMetaType::LongLong) {
        throw HotkeyEventError("HotkeyEvent \"key\" must be an integer");
    }
    HotkeyEvent event;
    event.key = PhysicalKeyboardHelper::fromPlatformKeyCode(key.toLongLong());
    const QString type = map.value(QStringLiteral("type")).toString();
    const auto parsed = orvel::enumByName<HotkeyEventType>(type);
    // The name is matched from toString, so the separate type check is what refuses a non-string
    // value whose text form happens to be a valid name.
    if (!parsed || map.value(QStringLiteral("type")).typeId() != QMetaType::QString) {
        throw HotkeyEventError("Unknown HotkeyEventType: " + type.toStdString());
    }
    event.type = *parsed;
    return event;
}

} // namespace talvo
