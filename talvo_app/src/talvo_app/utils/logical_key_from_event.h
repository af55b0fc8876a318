#pragma once

#include "talvo_db/app_settings/logical_key.h"

#include <optional>

class QKeyEvent;

namespace talvo {

// The logical key of a key event of our own window. Sided modifiers are told apart by the native scan
// code (X11: evdev code + 8; Windows: scan code with the extended bit); without one they come out
// side-less. Nothing for keys the hotkey tables do not name.
std::optional<LogicalKey> logicalKeyFromEvent(const QKeyEvent& event);

// The same from the event's parts, for platforms and tests that have no QKeyEvent at hand.
std::optional<LogicalKey> logicalKeyFrom(int qtKey, quint32 nativeScanCode);

} // namespace talvo
