/*
 * Feeds hand-made key events to SetupHotkeysListenerBloc and checks the selection it ends with,
 * mostly through the text parseHotkey makes of it. Each bloc is created with right Meta as its
 * default, so a sequence that never completes a valid combination leaves "Win (Rechts)" showing.
 * Events only count between startListening and resetToDefault. The last test checks how
 * logicalKeyFrom turns a Qt key plus a native scan code into a logical key id, which decides the
 * left or right side of a modifier.
 */
#include "talvo_app/blocs/setup_hotkeys/setup_hotkeys_listener_bloc.h"
#include "talvo_app/utils/hotkey_parser.h"
#include "talvo_app/utils/logical_key_from_event.h"
#include "talvo_app/utils/logical_keys.h"

#include <gtest/gtest.h>

using namespace talvo;

namespace {

// Key ids as logicalKeyFrom reports them: the last test expects 0x6B for Qt::Key_K and 0x100000805
// for Qt::Key_F5.
constexpr qint64 keyK = 0x6B, keyJ = 0x6A, keyF5 = 0x100000805LL;

// Each helper wraps one logical key id in an event of one type, so a case reads as a plain
// sequence of presses.
HotkeyKeyEvent down(qint64 id) { return {HotkeyKeyEventType::down, {id}}; }
HotkeyKeyEvent up(qint64 id) { return {HotkeyKeyEventType::up, {id}}; }
HotkeyKeyEvent repeat(qint64 id) { return {HotkeyKeyEventType::repeat, {id}}; }

// One table row: the events fed in order, and the text parseHotkey must give for the selection
// afterwards.
struct CaptureCase {
    const char* name;
    std::vector<HotkeyKeyEvent> events;
    QString shown;
};

} // namespace

TEST(SetupHotkeysListenerBloc, CapturesCombinationsAsTheUserPressesThem) {
    using namespace LogicalKeys;
    // Traced rules: left Control then K gives "Ctrl (Links) + K". A third key J starts a new
    // combination, but J alone is not accepted, so the old selection stays until right Shift
    // completes "Shift (Rechts) + J". F5, releases and auto-repeats never change the selection,
    // and a lone modifier counts as a full hotkey.
    const CaptureCase cases[] = {
        {"left Control then K", {down(controlLeft), down(keyK)}, QStringLiteral("Ctrl (Links) + K")},
        {"K alone changes nothing", {down(keyK), up(keyK)}, QStringLiteral("Win (Rechts)")},
        {"a third key starts over; J alone is not valid", {down(controlLeft), down(keyK), down(keyJ)}, QStringLiteral("Ctrl (Links) + K")},
        {"then right Shift completes J", {down(controlLeft), down(keyK), down(keyJ), down(shiftRight)}, QStringLiteral("Shift (Rechts) + J")},
        {"F5 adds nothing", {down(keyF5)}, QStringLiteral("Win (Rechts)")},
        {"F5 after a modifier keeps the modifier", {down(altLeft), down(keyF5)}, QStringLiteral("Alt (Links)")},
        {"a single modifier is a hotkey", {down(controlRight), up(controlRight)}, QStringLiteral("Ctrl (Rechts)")},
        {"releasing removes nothing", {down(controlLeft), down(keyK), up(keyK), up(controlLeft)}, QStringLiteral("Ctrl (Links) + K")},
        {"auto-repeat adds nothing", {down(shiftLeft), repeat(shiftLeft), repeat(shiftLeft)}, QStringLiteral("Shift (Links)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh bloc per case, so no captured keys carry over from the case before.
        auto bloc = SetupHotkeysListenerBloc::create({LogicalKey::metaRight()});
        bloc->startListening();
        for (const auto& event : c.events) {
            bloc->handleRawKeyEvent(event);
        }
        // Compares display text, so the side of each modifier is checked as well as the key.
        EXPECT_EQ(parseHotkey(bloc->selectedHotkeys().value()), c.shown);
    }
}

TEST(SetupHotkeysListenerBloc, SavesKeysInCaptureOrderAndIgnoresKeysWhileNotListening) {
    auto bloc = SetupHotkeysListenerBloc::create({LogicalKey::metaRight()});
    // Sent before startListening, so it must be dropped.
    bloc->handleRawKeyEvent(down(LogicalKeys::controlLeft));
    EXPECT_EQ(bloc->selectedHotkeys().value(), QList<LogicalKey>{LogicalKey::metaRight()}) << "not listening yet";
    bloc->startListening();
    bloc->handleRawKeyEvent(down(LogicalKeys::controlLeft));
    bloc->handleRawKeyEvent(down(keyK));
    // Keys are stored in the order they were pressed, Control before K.
    EXPECT_EQ(bloc->selectedHotkeys().value(), (QList<LogicalKey>{{LogicalKeys::controlLeft}, {keyK}}));

    bloc->resetToDefault();
    // resetToDefault restores right Meta and also ends listening, so the Shift press that follows
    // must leave the default in place.
    EXPECT_FALSE(bloc->isListening().value());
    EXPECT_EQ(parseHotkey(bloc->selectedHotkeys().value()), QStringLiteral("Win (Rechts)"));
    bloc->handleRawKeyEvent(down(LogicalKeys::shiftLeft));
    EXPECT_EQ(bloc->selectedHotkeys().value(), QList<LogicalKey>{LogicalKey::metaRight()}) << "reset stops listening";
}

// Scan codes differ between Windows and other platforms, so each has its own sided rows. A scan
// code of 0 gives the unsided control key, and a key with no mapping, such as volume up, gives no
// key at all.
TEST(LogicalKeyFromEvent, SidedModifiersFromTheNativeScanCode) {
    using namespace LogicalKeys;
    const struct {
        int qtKey;
        quint32 scanCode;
        std::optional<qint64> expected;
    } cases[] = {
#ifdef Q_OS_WIN
        {Qt::Key_Control, 0x1D, controlLeft}, {Qt::Key_Control, 0x11D, controlRight},
        {Qt::Key_Shift, 0x36, shiftRight},    {Qt::Key_Meta, 0x15C, metaRight},
#else
        {Qt::Key_Control, 37, controlLeft}, {Qt::Key_Control, 105, controlRight},
        {Qt::Key_Shift, 62, shiftRight},    {Qt::Key_Super_R, 134, metaRight},
        {Qt::Key_AltGr, 108, altRight},
#endif
        {Qt::Key_Control, 0, control},      {Qt::Key_K, 45, 0x6B},
        {Qt::Key_7, 16, 0x37},              {Qt::Key_F5, 71, 0x100000805LL},
        {Qt::Key_VolumeUp, 123, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qtKey);
        const auto key = logicalKeyFrom(c.qtKey, c.scanCode);
        // Reduces the result to an optional id, so the no-key row can be compared like the others.
        EXPECT_EQ(key ? std::optional(key->keyId) : std::nullopt, c.expected);
    }
}
