#pragma once

#include "hotkey_api/hotkey_status_controller.h"

#include <QKeyEvent>

#include <optional>

namespace talvo {

// The Windows virtual-key code (0 when unknown) of a key by its X keycode (evdev code + 8, as X servers
// with the evdev rules and the other xkb-based platforms number keys), the same code the global key
// source sends for it.
int virtualKeyFromXKeyCode(quint32 keyCode);
// The same for a Windows scan code with the extended-key flag in bit 8 (0x11D: right Control).
int virtualKeyFromWindowsScanCode(quint32 scanCode);

// The physical key of a native scan code of this platform's windowing system.
std::optional<PhysicalKey> physicalKeyFromNativeScanCode(quint32 nativeScanCode);

// A key press or release of one of our windows as the hotkey controller takes it; none for keys the
// virtual-key table does not know.
std::optional<AppKeyEvent> appKeyEventFromQt(const QKeyEvent& event);

} // namespace talvo
