#pragma once

#include "talvo_db/app_settings/logical_key.h"

#include <QString>

#include <optional>

namespace talvo {

// What the application knows about a logical key (a key as the keyboard layout produces it).
struct LogicalKeyInfo {
    qint64 id = 0;
    QString label;        // the key's character, or its standard name where it has none
    int windowsKeyCode;   // -1: no virtual-key code
    QString modifierName; // German display name when the key is a modifier (translated where shown), empty
                          // otherwise
};

namespace LogicalKeys {
inline constexpr qint64 controlLeft = 0x200000100LL, controlRight = 0x200000101LL;
inline constexpr qint64 shiftLeft = 0x200000102LL, shiftRight = 0x200000103LL;
inline constexpr qint64 altLeft = 0x200000104LL, altRight = 0x200000105LL;
inline constexpr qint64 metaLeft = 0x200000106LL, metaRight = 0x200000107LL;
// The side-less synonyms.
inline constexpr qint64 control = 0x2000001F0LL, shift = 0x2000001F2LL;
inline constexpr qint64 alt = 0x2000001F4LL, meta = 0x2000001F6LL;

std::optional<LogicalKeyInfo> find(qint64 id);
} // namespace LogicalKeys

// The Windows virtual-key code of a logical key, or -1.
int windowsKeyCodeFromLogicalKey(const LogicalKey& key);
bool isModifierKey(const LogicalKey& key);

} // namespace talvo
