/*
 * Maps Windows virtual-key codes to USB HID keyboard usages through one read-only hash table built
 * on first use. The table is filled from contiguous runs (letters, digits, function keys, numeric
 * pad) and then from a list of single codes. fromPlatformKeyCode looks codes up in it, and
 * tableSize reports how many codes it holds.
 */
#include "hotkey_api/utils/physical_keyboard_helper.h"

#include "hotkey_api/models/hotkey_event.h"

#include <QHash>

namespace talvo::PhysicalKeyboardHelper {
namespace {

// Maps each code in [firstCode, lastCode] to firstUsage plus its offset. For A-Z, 0x41 gives
// 0x70004 and 0x5A gives 0x70004 + 25 = 0x7001D. If lastCode < firstCode, nothing is inserted.
void addRun(QHash<qint64, quint32>& table, qint64 firstCode, qint64 lastCode, quint32 firstUsage) {
    for (qint64 code = firstCode; code <= lastCode; ++code) {
        table.insert(code, firstUsage + static_cast<quint32>(code - firstCode));
    }
}

// Windows virtual-key code -> USB HID usage (page 7).
const QHash<qint64, quint32>& table() {
    // A function-local static is initialised once, thread-safely under C++ rules, so the table is
    // built only by the first call.
    static const QHash<qint64, quint32> map = [] {
        QHash<qint64, quint32> t;
        addRun(t, 0x41, 0x5A, 0x70004); // A-Z
        addRun(t, 0x31, 0x39, 0x7001E); // 1-9
        // In the usage order 0 follows 9 (1-9 end at 0x70026), so it cannot join the 1-9 run. The
        // same holds for numeric pad 0 after pad 9.
        t.insert(0x30, 0x70027);
        addRun(t, 0x70, 0x7B, 0x7003A); // F1-F12
        addRun(t, 0x61, 0x69, 0x70059); // numeric pad 1-9
        t.insert(0x60, 0x70062);
        // The generic Shift, Control and Alt codes share the left key's usage, so a press reported
        // either way is the same PhysicalKey.
        const std::pair<qint64, quint32> singles[] = {
            {0x10, 0x700E1}, {0xA0, 0x700E1}, {0xA1, 0x700E5}, // Shift
            {0x11, 0x700E0}, {0xA2, 0x700E0}, {0xA3, 0x700E4}, // Control
            {0x12, 0x700E2}, {0xA4, 0x700E2}, {0xA5, 0x700E6}, // Alt
            {0x5B, 0x700E3}, {0x5C, 0x700E7},                  // Windows keys
            {0x0D, 0x70028}, {0x1B, 0x70029}, {0x08, 0x7002A}, {0x09, 0x7002B}, {0x20, 0x7002C},
            {0xBD, 0x7002D}, {0xBB, 0x7002E}, {0xDB, 0x7002F}, {0xDD, 0x70030}, {0xDC, 0x70031},
            {0xBA, 0x70033}, {0xDE, 0x70034}, {0xC0, 0x70035}, {0xBC, 0x70036}, {0xBE, 0x70037},
            {0xBF, 0x70038}, {0x14, 0x70039}, {0x2C, 0x70046}, {0x91, 0x70047}, {0x13, 0x70048},
            {0x2D, 0x70049}, {0x24, 0x7004A}, {0x21, 0x7004B}, {0x2E, 0x7004C}, {0x23, 0x7004D},
            {0x22, 0x7004E}, {0x27, 0x7004F}, {0x25, 0x70050}, {0x28, 0x70051}, {0x26, 0x70052},
            {0x90, 0x70053}, {0x6F, 0x70054}, {0x6A, 0x70055}, {0x6D, 0x70056}, {0x6B, 0x70057},
            {0x6E, 0x70063}, {0x5D, 0x70065}, {0x5E, 0x70066},
        };
        // These are inserted after the runs, and insert overwrites, so a code listed here would
        // replace a run entry for that code.
        for (const auto& [code, usage] : singles) {
            t.insert(code, usage);
        }
        return t;
    }();
    return map;
}

} // namespace

// The returned optional is never empty: an unknown code throws instead.
std::optional<PhysicalKey> fromPlatformKeyCode(qint64 code) {
    const auto it = table().constFind(code);
    if (it == table().constEnd()) {
        throw HotkeyEventError("Unknown platform key code: " + std::to_string(code));
    }
    return PhysicalKey{it.value()};
}

int tableSize() { return static_cast<int>(table().size()); }

} // namespace talvo::PhysicalKeyboardHelper
