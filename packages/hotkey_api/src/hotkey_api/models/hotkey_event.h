/*
 * Declares the decoded form of one hotkey channel event, the error thrown when a channel event
 * cannot be decoded, and the two status enums. The EnumNames specialisations below pair each enum
 * value with its text.
 */
#pragma once

#include "hotkey_api/models/physical_key.h"
#include "orvel_utils/utils/enum_names.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

namespace talvo {

enum class HotkeyEventType { down, up, repeat };
enum class HotkeyStatusType { pressed, released };

// A channel event that cannot become a HotkeyEvent.
class HotkeyEventError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HotkeyEvent {
    std::optional<PhysicalKey> key;
    HotkeyEventType type = HotkeyEventType::down;

    // The defaulted comparison compares both fields. A default-built event has no key and type
    // down.
    bool operator==(const HotkeyEvent&) const = default;
    QString toString() const;

    // {"key": Windows virtual-key code, "type": "down" | "up" | "repeat"}.
    static HotkeyEvent fromMap(const QVariantMap& map);
};

} // namespace talvo

template <>
struct orvel::EnumNames<talvo::HotkeyEventType> {
    // These texts match the "type" values that fromMap accepts, as described on fromMap.
    static constexpr std::array values{std::pair{talvo::HotkeyEventType::down, "down"},
                                       std::pair{talvo::HotkeyEventType::up, "up"},
                                       std::pair{talvo::HotkeyEventType::repeat, "repeat"}};
};
template <>
struct orvel::EnumNames<talvo::HotkeyStatusType> {
    static constexpr std::array values{std::pair{talvo::HotkeyStatusType::pressed, "pressed"},
                                       std::pair{talvo::HotkeyStatusType::released, "released"}};
};
