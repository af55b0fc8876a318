#pragma once

#include "hotkey_api/models/physical_key.h"

#include <QSet>

namespace talvo {

struct Hotkey {
    QSet<PhysicalKey> keys;

    bool operator==(const Hotkey&) const = default;

    // Every key of the hotkey is held (an empty hotkey always is).
    bool isActive(const QSet<PhysicalKey>& pressed) const { return pressed.contains(keys); }
    bool containsPhysicalKey(const PhysicalKey& key) const { return keys.contains(key); }
};

} // namespace talvo
