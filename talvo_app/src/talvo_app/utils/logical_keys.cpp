/*
 * Holds the one table of logical keys the application knows. Each entry has an id, a display
 * label, a Windows virtual-key code (-1 when there is none) and, for modifiers, a display name.
 * find looks up an id, and windowsKeyCodeFromLogicalKey and isModifierKey work from the entry it
 * returns. An unknown id therefore gives -1 and false. The table is built on the first call to
 * table() and kept after that.
 */
#include "talvo_app/utils/logical_keys.h"

#include <QCoreApplication>
#include <QHash>

namespace talvo {
namespace {

// A function-local static: C++ builds it exactly once, on first use, even when several threads
// call at the same time.
const QHash<qint64, LogicalKeyInfo>& table() {
    static const QHash<qint64, LogicalKeyInfo> keys = [] {
        QHash<qint64, LogicalKeyInfo> t;
        // modifierName defaults to empty, so only entries given one count as modifiers for
        // isModifierKey and parseHotkey.
        auto add = [&t](qint64 id, const QString& label, int code, const QString& modifierName = {}) {
            t.insert(id, LogicalKeyInfo{id, label, code, modifierName});
        };
        using namespace LogicalKeys;
        // QT_TRANSLATE_NOOP only marks the German name for extraction under the "LogicalKeys"
        // context. It is stored untranslated, and parseHotkey translates it when it is shown.
        add(controlLeft, QStringLiteral("Control Left"), 0xA2,
            QString::fromUtf8(QT_TRANSLATE_NOOP("LogicalKeys", "Ctrl (Links)")));
        add(controlRight, QStringLiteral("Control Right"), 0xA3,
            QString::fromUtf8(QT_TRANSLATE_NOOP("LogicalKeys", "Ctrl (Rechts)")));
        add(shiftLeft, QStringLiteral("Shift Left"), 0xA0,
            QString::fromUtf8(QT_TRANSLATE_NOOP("LogicalKeys", "Shift (Links)")));
        add(shiftRight, QStringLiteral("Shift Right"), 0xA1,
            QString::fromUtf8(QT_TRANSLATE_NOOP("LogicalKeys", "Shift (Rechts)")));
        add(altLeft, QStringLiteral("Alt Left"), 0xA4,
            QString::fromUtf8(QT_TRANSLATE_NOOP("LogicalKeys", "Alt (Links)")));
        add(altRight, QStringLiteral("Alt Right"), 0xA5,
            QString::fromUtf8(QT_TRANSLATE_NOOP("LogicalKeys", "Alt (Rechts)")));
        // The Windows keys' own codes: the default hotkey is held with the right Windows/Super key.
        add(metaLeft, QStringLiteral("Meta Left"), 0x5B,
            QString::fromUtf8(QT_TRANSLATE_NOOP("LogicalKeys", "Win (Links)")));
        add(metaRight, QStringLiteral("Meta Right"), 0x5C,
            QString::fromUtf8(QT_TRANSLATE_NOOP("LogicalKeys", "Win (Rechts)")));
        // Side-less modifiers have no virtual-key code. Their names are not marked for
        // translation, and translate gives them back unchanged when it finds no entry.
        add(control, QStringLiteral("Control"), -1, QStringLiteral("Ctrl"));
        add(shift, QStringLiteral("Shift"), -1, QStringLiteral("Shift"));
        add(alt, QStringLiteral("Alt"), -1, QStringLiteral("Alt"));
        add(meta, QStringLiteral("Meta"), -1, QStringLiteral("Win"));
        // Space's id is its own character code, just as the letter and digit ids are below.
        add(0x20, QStringLiteral("Space"), 0x20);
        add(0x10000000DLL, QStringLiteral("Enter"), 0x0D);
        add(0x100000008LL, QStringLiteral("Backspace"), 0x08);
        add(0x100000009LL, QStringLiteral("Tab"), 0x09);
        // A code of -1 means the key has no virtual-key code in this table.
        add(0x10000001BLL, QStringLiteral("Escape"), -1);
        add(0x10000007FLL, QStringLiteral("Delete"), -1);
        add(0x100000104LL, QStringLiteral("Caps Lock"), -1);
        add(0x100000301LL, QStringLiteral("Arrow Down"), 0x28);
        add(0x100000302LL, QStringLiteral("Arrow Left"), 0x25);
        add(0x100000303LL, QStringLiteral("Arrow Right"), 0x27);
        add(0x100000304LL, QStringLiteral("Arrow Up"), 0x26);
        add(0x100000305LL, QStringLiteral("End"), -1);
        add(0x100000306LL, QStringLiteral("Home"), -1);
        add(0x100000307LL, QStringLiteral("Page Down"), -1);
        add(0x100000308LL, QStringLiteral("Page Up"), -1);
        add(0x100000407LL, QStringLiteral("Insert"), -1);
        add(0x100000D30LL, QStringLiteral("Media Record"), 0x79);
        // F1 to F15 get 0x70 + i, so F15 (i = 14) gets 0x7E. F16 to F24 get -1.
        for (int i = 0; i < 24; ++i) {
            add(0x100000801LL + i, QStringLiteral("F%1").arg(i + 1), i < 15 ? 0x70 + i : -1);
        }
        // The ids are lowercase ASCII while the labels and codes are uppercase: i = 0 gives id
        // 0x61, label "A" and code 0x41.
        for (int i = 0; i < 26; ++i) {
            add(0x61 + i, QString(QChar(u'A' + i)), 0x41 + i);
        }
        // Digits use their ASCII code for both id and virtual-key code. Numpad digits have their
        // own ids from 0x200000230 and codes from 0x60, so Numpad 5 is 0x200000235 with code 0x65.
        for (int i = 0; i < 10; ++i) {
            add(0x30 + i, QString(QChar(u'0' + i)), 0x30 + i);
            add(0x200000230LL + i, QStringLiteral("Numpad %1").arg(i), 0x60 + i);
        }
        return t;
    }();
    return keys;
}

} // namespace

// Returns a copy of the entry, or nothing for an id that is not in the table.
std::optional<LogicalKeyInfo> LogicalKeys::find(qint64 id) {
    const auto it = table().constFind(id);
    return it == table().constEnd() ? std::nullopt : std::optional(*it);
}

int windowsKeyCodeFromLogicalKey(const LogicalKey& key) {
    const auto info = LogicalKeys::find(key.keyId);
    return info ? info->windowsKeyCode : -1;
}

// A key counts as a modifier only when its entry exists and has a display name, so all twelve
// modifier entries count, side-less ones included.
bool isModifierKey(const LogicalKey& key) {
    const auto info = LogicalKeys::find(key.keyId);
    return info && !info->modifierName.isEmpty();
}

} // namespace talvo
