#pragma once

#include "x11/x_display.h"

#include <chrono>
#include <string>
#include <string_view>

namespace talvo_native_tools::linux_x11 {

// Synthesises key strokes with XTest on a connection of its own. Used from one thread at a time.
class XKeyInjector {
public:
    // Every remap of the spare keycode makes each client fetch the keymap again; characters typed sooner
    // than this after a remap arrive as the previous character (measured wrong below about 8 ms).
    static constexpr std::chrono::milliseconds kRemapSettle{25};

    explicit XKeyInjector(std::string displayName = {});

    // False (one log line) when there is no X server or it lacks XTest.
    bool available();

    // Waits until no modifier key is held, so that a hotkey still held cannot turn text into shortcuts.
    // False if one is still held after `bound`.
    bool waitForModifiersReleased(std::chrono::milliseconds bound);

    // Types the text: characters of the keymap directly, others through a spare keycode remapped per
    // character. Caps Lock is off while typing and restored. X has no line-feed key: a line feed is
    // Shift+Return (a new line in editors, nothing in single-line fields). False when something could not
    // be injected; the text is then typed up to that character.
    bool typeText(std::u32string_view text);

    // Control+V.
    bool tapControlV();

private:
    bool ensureOpen();
    bool tapKeysym(unsigned long keysym);
    bool tapKeycode(unsigned keycode, bool withShift);
    bool tapRemapped(unsigned long keysym);
    unsigned spareKeycode();
    void press(unsigned keycode, bool down);

    std::string displayName;
    DisplayPtr display;
    bool xtest = false;
    unsigned spare = 0;
    bool spareInUse = false;
    unsigned shiftKeycode = 0;
};

} // namespace talvo_native_tools::linux_x11
