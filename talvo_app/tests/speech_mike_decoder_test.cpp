/*
 * Checks SpeechMikeDecoder against raw HID reports, one table row each, and then the
 * supported-device lookup. The rows show the accepted shapes: nine bytes starting with 128, or ten
 * bytes starting 0, 128. Shorter reports and reports without 128 are refused, and a refused report
 * decodes to no buttons.
 */
#include "talvo_app/models/devices/speech_mike_decoder.h"

#include <gtest/gtest.h>

using namespace talvo;
using B = SpeechMikeButton;

TEST(SpeechMikeDecoder, ReportsToButtons) {
    struct Case {
        const char* name;
        QList<int> report;
        bool valid;
        QSet<B> buttons;
    } cases[] = {
        {"record", {128, 0, 0, 0, 0, 0, 0, 0, 1}, true, {B::record}},
        {"two bytes of buttons", {128, 0, 0, 0, 0, 0, 0, 0x22, 0x03}, true, {B::record, B::stop, B::f1, B::command}},
        {"every bit", {128, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, true,
         {B::record, B::stop, B::play, B::forward, B::rewind, B::eolPrio, B::insOvr, B::instr, B::scanEnd, B::f1,
          B::f2, B::f3, B::f4, B::command, B::scanSuccess}},
        {"released", {128, 0, 0, 0, 0, 0, 0, 0, 0}, true, {}},
        {"second layout, ten bytes", {0, 128, 0, 0, 0, 0, 0, 0, 0, 1}, true, {B::record}},
        {"second layout, nine bytes", {0, 128, 0, 0, 0, 0, 0, 0, 1}, false, {}},
        {"eight bytes", {128, 0, 0, 0, 0, 0, 0, 1}, false, {}},
        {"no marker", {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, false, {}},
    };
    SpeechMikeDecoder decoder;
    // Both calls run on every row, so a refused report is also checked to decode to an empty set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decoder.isValidReport(c.report), c.valid);
        EXPECT_EQ(decoder.decodeButtons(c.report), c.buttons);
    }
}

TEST(SupportedHidDevices, Table) {
    // Vendor and product are decimal here and in the key, while toString prints them in hex: 2321
    // = 0x911 and 3100 = 0xC1C.
    EXPECT_TRUE(SupportedHidDevices::isSupported(2321, 3100));
    EXPECT_FALSE(SupportedHidDevices::isSupported(2321, 3101));
    const auto device = SupportedHidDevices::getDevice(2321, 3100);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->toString(), QStringLiteral("Philips SpeechMike III (0x911:0xC1C)"));
    EXPECT_EQ(hidDeviceKey(2321, 3100), QStringLiteral("2321:3100"));
}
