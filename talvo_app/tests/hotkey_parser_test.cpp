/*
 * Checks how parseHotkey turns a list of logical keys into the text shown for a hotkey, first in
 * the default German and then under EnglishInterface. The last test checks the Windows key code
 * for each logical key and which keys count as modifiers.
 */
#include "talvo_app/utils/hotkey_parser.h"
#include "talvo_app/utils/logical_keys.h"

#include "support/english_interface.h"

#include <gtest/gtest.h>

using namespace talvo;

// The expected texts show that modifiers come before other keys wherever they are in the list,
// that parts are joined with " + ", and that a side-specific key carries its side in brackets; an
// empty list gives an empty text, and the last case shows that an id parseHotkey has no name for
// is left out.
TEST(HotkeyParser, DisplayTexts) {
    const LogicalKey k{0x6B}, ctrlLeft{LogicalKeys::controlLeft}, shiftRight{LogicalKeys::shiftRight};
    struct Case {
        QList<LogicalKey> keys;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{ctrlLeft, k}, "Ctrl (Links) + K"},
        {{k, shiftRight}, "Shift (Rechts) + K"},
        {{LogicalKey::metaRight()}, "Win (Rechts)"},
        {{LogicalKey{LogicalKeys::control}, LogicalKey{0x100000304LL}}, "Ctrl + Arrow Up"},
        {{LogicalKey{0x37}, LogicalKey{0x10000000DLL}}, "7 + Enter"},
        {{LogicalKey{0x7FFFFFFFFFLL}, k}, "K"},
    };
    for (const auto& c : cases) {
        // Expected texts are UTF-8 literals, so they are turned into QString before the
        // comparison.
        EXPECT_EQ(parseHotkey(c.keys), QString::fromUtf8(c.text));
    }
}

// The modifiers' names follow the interface's language.
TEST(HotkeyParser, DisplayTextsInEnglish) {
    // While english is in scope, the modifiers' side words come out in English ("Left", "Right").
    talvo::testing::EnglishInterface english;
    EXPECT_EQ(parseHotkey({LogicalKey{LogicalKeys::controlLeft}, LogicalKey{0x6B}}),
              QStringLiteral("Ctrl (Left) + K"));
    EXPECT_EQ(parseHotkey({LogicalKey::metaRight()}), QStringLiteral("Win (Right)"));
    // Two modifiers are joined as well, in the order in which they appear in the list.
    EXPECT_EQ(parseHotkey({LogicalKey{LogicalKeys::shiftRight}, LogicalKey{LogicalKeys::altLeft}}),
              QStringLiteral("Shift (Right) + Alt (Left)"));
}

// Each id maps to a Windows key code; -1 means that no code exists, as for the side-less control
// id and ids outside the mapped ranges.
TEST(LogicalKeys, WindowsCodes) {
    struct Case {
        qint64 id;
        int code;
    } cases[] = {{LogicalKeys::controlLeft, 0xA2}, {LogicalKeys::altRight, 0xA5}, {LogicalKeys::metaRight, 0x5C},
                 {LogicalKeys::metaLeft, 0x5B},    {0x20, 0x20},                   {0x100000301LL, 0x28},
                 {0x100000801LL, 0x70},            {0x10000080FLL, 0x7E},          {0x61, 0x41},
                 {0x7A, 0x5A},                     {0x200000239LL, 0x69},          {0x100000D30LL, 0x79},
                 {LogicalKeys::control, -1},      {0x10000001BLL, -1},            {0x12345, -1}};
    for (const auto& c : cases) {
        // On a failure the id is printed in hexadecimal, the form used in the table.
        EXPECT_EQ(windowsKeyCodeFromLogicalKey(LogicalKey{c.id}), c.code) << std::hex << c.id;
    }
    // The side-less meta id counts as a modifier, while an ordinary letter id does not.
    EXPECT_TRUE(isModifierKey(LogicalKey{LogicalKeys::meta}));
    EXPECT_FALSE(isModifierKey(LogicalKey{0x61}));
}
