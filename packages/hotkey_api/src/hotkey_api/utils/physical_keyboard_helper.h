#pragma once

#include "hotkey_api/models/physical_key.h"

#include <optional>

namespace talvo::PhysicalKeyboardHelper {

// The physical key of a Windows virtual-key code. A code outside the table throws HotkeyEventError.
std::optional<PhysicalKey> fromPlatformKeyCode(qint64 code);

// How many virtual-key codes the table knows.
int tableSize();

} // namespace talvo::PhysicalKeyboardHelper
