/*
 * Maps a Qt key event to the logical-key ids of the hotkey table. Modifiers are first recognised
 * by their Qt key as side-less, then made sided through the native scan code when it matches a
 * known left or right key. Letters, digits, F-keys and a fixed set of other keys map by Qt key
 * alone. Every id produced here is listed in logical_keys.cpp. Anything else yields no key.
 */
#include "talvo_app/utils/logical_key_from_event.h"

#include "talvo_app/utils/logical_keys.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace talvo {
namespace {

using namespace LogicalKeys;

// Sided modifiers by native scan code. X11 key codes are evdev codes + 8 (Xorg and Xvfb); Windows scan
// codes carry 0x100 for the extended (right-hand) keys.
std::optional<qint64> sidedModifier(quint32 scanCode) {
#ifdef Q_OS_WIN
    // Right-hand keys carry the extended flag 0x100 on top of their base code; for example, right
    // Control is 0x1D | 0x100 = 0x11D.
    switch (scanCode) {
    case 0x1D: return controlLeft;
    case 0x11D: return controlRight;
    case 0x2A: return shiftLeft;
    case 0x36: return shiftRight;
    case 0x38: return altLeft;
    case 0x138: return altRight;
    case 0x15B: return metaLeft;
    case 0x15C: return metaRight;
    default: return std::nullopt;
    }
#else
    // Each case is the evdev code plus 8, as X11 numbers its key codes.
    switch (scanCode) {
    case 37: return controlLeft;
    case 105: return controlRight;
    case 50: return shiftLeft;
    case 62: return shiftRight;
    case 64: return altLeft;
    case 108: return altRight;
    case 133: return metaLeft;
    case 134: return metaRight;
    default: return std::nullopt;
    }
#endif
}

// AltGr folds into alt, and both Super keys fold into meta. Their side can only come back through
// the scan code.
std::optional<qint64> sidelessModifier(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Control: return control;
    case Qt::Key_Shift: return shift;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return alt;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return meta;
    default: return std::nullopt;
    }
}

// Letters become lowercase ASCII ids: Key_C gives 0x61 + 2 = 0x63. Digits keep their ASCII code,
// and F1 becomes 0x100000801 and F12 becomes 0x10000080C.
std::optional<qint64> otherKey(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return 0x61 + (qtKey - Qt::Key_A);
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return 0x30 + (qtKey - Qt::Key_0);
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return 0x100000801LL + (qtKey - Qt::Key_F1);
    }
    switch (qtKey) {
    case Qt::Key_Space: return 0x20;
    case Qt::Key_Return:
    // Return and Enter share one id, so both show up as the same "Enter" key.
    case Qt::Key_Enter: return 0x10000000DLL;
    case Qt::Key_Backspace: return 0x100000008LL;
    case Qt::Key_Tab: return 0x100000009LL;
    case Qt::Key_Escape: return 0x10000001BLL;
    case Qt::Key_Delete: return 0x10000007FLL;
    case Qt::Key_CapsLock: return 0x100000104LL;
    case Qt::Key_Down: return 0x100000301LL;
    case Qt::Key_Left: return 0x100000302LL;
    case Qt::Key_Right: return 0x100000303LL;
    case Qt::Key_Up: return 0x100000304LL;
    case Qt::Key_End: return 0x100000305LL;
    case Qt::Key_Home: return 0x100000306LL;
    case Qt::Key_PageDown: return 0x100000307LL;
    case Qt::Key_PageUp: return 0x100000308LL;
    case Qt::Key_Insert: return 0x100000407LL;
    case Qt::Key_MediaRecord: return 0x100000D30LL;
    default: return std::nullopt;
    }
}

} // namespace

// Only modifiers look at the scan code. For example, Key_Control with scan code 0x11D on Windows
// gives controlRight, and with an unknown scan code it gives the side-less control.
std::optional<LogicalKey> logicalKeyFrom(int qtKey, quint32 nativeScanCode) {
    if (auto modifier = sidelessModifier(qtKey)) {
        return LogicalKey{sidedModifier(nativeScanCode).value_or(*modifier)};
    }
    if (auto key = otherKey(qtKey)) {
        return LogicalKey{*key};
    }
    return std::nullopt;
}

std::optional<LogicalKey> logicalKeyFromEvent(const QKeyEvent& event) {
    return logicalKeyFrom(event.key(), event.nativeScanCode());
}

} // namespace talvo
