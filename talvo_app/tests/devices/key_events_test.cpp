/*
 * Checks how native key codes are converted to the virtual-key numbers of the global key source: X
 * keycodes, and Windows set-1 scan codes with the extended flag in bit 8. Also checks how this
 * platform's scan codes are converted to physical keys. Codes with no mapping give 0 or
 * std::nullopt.
 */
#include "talvo_app/utils/key_events.h"

#include <gtest/gtest.h>

using namespace talvo;

TEST(KeyEvents, NativeScanCodesGiveTheVirtualKeysOfTheGlobalKeySource) {
    struct Case {
        quint32 code;
        int virtualKey;
    };
    // X keycodes: evdev + 8.
    const Case x11[] = {{37, 0xA2}, {105, 0xA3}, {50, 0xA0}, {62, 0xA1}, {45, 0x4B}, {134, 0x5C}, {133, 0x5B},
                        {65, 0x20}, {111, 0x26}, {87, 0x61}, {104, 0x0D}, {96, 0x7B}, {191, 0x7C}, {300, 0}, {8, 0}, {0, 0}};
    for (const auto& c : x11) EXPECT_EQ(virtualKeyFromXKeyCode(c.code), c.virtualKey) << c.code;
    // Windows: set-1 scan code, extended flag in bit 8.
    const Case windows[] = {{0x1D, 0xA2}, {0x11D, 0xA3}, {0x2A, 0xA0}, {0x36, 0xA1}, {0x25, 0x4B}, {0x15C, 0x5C},
                            {0x148, 0x26}, {0x48, 0x68},  {0x11C, 0x0D}, {0x1C, 0x0D}, {0x45, 0x13}, {0x145, 0x90},
                            {0x137, 0x2C}, {0x37, 0x6A},  {0x58, 0x7B},  {0x1FF, 0}, {0x64, 0}};
    for (const auto& c : windows) EXPECT_EQ(virtualKeyFromWindowsScanCode(c.code), c.virtualKey) << std::hex << c.code;
}

TEST(KeyEvents, PhysicalKeysOfThisPlatform) {
    EXPECT_EQ(physicalKeyFromNativeScanCode(105), PhysicalKey{0x700E4}); // right Control
    EXPECT_EQ(physicalKeyFromNativeScanCode(45), PhysicalKey{0x7000E});  // K
    EXPECT_EQ(physicalKeyFromNativeScanCode(191), std::nullopt);         // F13: not in the tables
    EXPECT_EQ(physicalKeyFromNativeScanCode(121), std::nullopt);         // mute: no physical key we know
}
