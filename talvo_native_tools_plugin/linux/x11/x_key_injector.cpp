#include "x11/x_key_injector.h"

#include "log_line.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <thread>

namespace talvo_native_tools::linux_x11 {
namespace {

constexpr unsigned long kModifierKeysyms[] = {XK_Shift_L,   XK_Shift_R, XK_Control_L, XK_Control_R, XK_Alt_L,
                                              XK_Alt_R,     XK_Meta_L,  XK_Meta_R,    XK_Super_L,   XK_Super_R,
                                              XK_Hyper_L,   XK_Hyper_R, XK_ISO_Level3_Shift};

unsigned long keysymOf(char32_t c) {
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return c;
    return 0x01000000UL | c;
}

bool capsLockOn(Display* display) {
    XkbStateRec state;
    return XkbGetState(display, XkbUseCoreKbd, &state) == Success && (state.locked_mods & LockMask);
}

} // namespace

XKeyInjector::XKeyInjector(std::string displayName) : displayName(std::move(displayName)) {}

bool XKeyInjector::available() { return ensureOpen(); }

bool XKeyInjector::ensureOpen() {
    if (display) return xtest;
    display = openDisplay(displayName, "typing and pasting");
    if (!display) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    xtest = XTestQueryExtension(display.get(), &event, &error, &major, &minor);
    if (!xtest) logLine("talvo_native_tools: the X server has no XTest extension; auto-paste is not available");
    shiftKeycode = XKeysymToKeycode(display.get(), XK_Shift_L);
    return xtest;
}

bool XKeyInjector::waitForModifiersReleased(std::chrono::milliseconds bound) {
    if (!ensureOpen()) return false;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        char keys[32];
        XQueryKeymap(display.get(), keys);
        bool held = false;
        for (unsigned long keysym : kModifierKeysyms) {
            const KeyCode code = XKeysymToKeycode(display.get(), keysym);
            if (code != 0 && (keys[code / 8] & (1 << (code % 8)))) held = true;
        }
        if (!held) return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            logLine("talvo_native_tools: a modifier key is still held; nothing is injected");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void XKeyInjector::press(unsigned keycode, bool down) {
    XTestFakeKeyEvent(display.get(), keycode, down ? True : False, CurrentTime);
}

bool XKeyInjector::tapKeycode(unsigned keycode, bool withShift) {
    if (withShift) press(shiftKeycode, true);
    press(keycode, true);
    press(keycode, false);
    if (withShift) press(shiftKeycode, false);
    XFlush(display.get());
    return true;
}

bool XKeyInjector::tapKeysym(unsigned long keysym) {
    const KeyCode code = XKeysymToKeycode(display.get(), keysym);
    if (code != 0 && code != spare) {
        // Only the two plain levels of the first group are reachable without changing the keyboard state.
        if (XkbKeycodeToKeysym(display.get(), code, 0, 0) == keysym) return tapKeycode(code, false);
        if (shiftKeycode != 0 && XkbKeycodeToKeysym(display.get(), code, 0, 1) == keysym) {
            return tapKeycode(code, true);
        }
    }
    return tapRemapped(keysym);
}

unsigned XKeyInjector::spareKeycode() {
    if (spare != 0) return spare;
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(display.get(), &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(display.get(), minCode, maxCode - minCode + 1, &perCode);
    if (!map) return 0;
    // From the top: the highest keycodes are the least likely to be on a real keyboard.
    for (int code = maxCode; code >= minCode && spare == 0; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i) {
            if (map[(code - minCode) * perCode + i] != NoSymbol) empty = false;
        }
        if (empty) spare = static_cast<unsigned>(code);
    }
    XFree(map);
    return spare;
}

bool XKeyInjector::tapRemapped(unsigned long keysym) {
    const unsigned code = spareKeycode();
    if (code == 0) {
        logLine("talvo_native_tools: no free keycode to type a character outside the keymap");
        return false;
    }
    spareInUse = true;
    KeySym syms[2] = {keysym, keysym};
    XChangeKeyboardMapping(display.get(), static_cast<int>(code), 2, syms, 1);
    XSync(display.get(), False);
    std::this_thread::sleep_for(kRemapSettle);
    tapKeycode(code, false);
    XSync(display.get(), False);
    // The next remap must not overtake this stroke in a client that is still catching up.
    std::this_thread::sleep_for(kRemapSettle);
    return true;
}

bool XKeyInjector::typeText(std::u32string_view text) {
    if (text.empty()) return true;
    if (!ensureOpen()) return false;
    const bool capsLock = capsLockOn(display.get());
    const KeyCode capsKey = XKeysymToKeycode(display.get(), XK_Caps_Lock);
    if (capsLock && capsKey != 0) tapKeycode(capsKey, false);

    bool ok = true;
    spareInUse = false;
    for (std::size_t i = 0; i < text.size() && ok; ++i) {
        const char32_t c = text[i];
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') continue;
        if (c == U'\n' || c == U'\r') {
            const KeyCode ret = XKeysymToKeycode(display.get(), XK_Return);
            ok = ret != 0 && tapKeycode(ret, true);
        } else if (c == U'\t') {
            ok = tapKeysym(XK_Tab);
        } else if (c < 0x20 || c == 0x7F) {
            continue; // other control characters have no key
        } else {
            ok = tapKeysym(keysymOf(c));
        }
    }
    if (spareInUse) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(display.get(), static_cast<int>(spare), 2, none, 1);
    }
    if (capsLock && capsKey != 0) tapKeycode(capsKey, false);
    XSync(display.get(), False);
    return ok;
}

bool XKeyInjector::tapControlV() {
    if (!ensureOpen()) return false;
    const KeyCode control = XKeysymToKeycode(display.get(), XK_Control_L);
    const KeyCode v = XKeysymToKeycode(display.get(), XK_v);
    if (control == 0 || v == 0) return false;
    press(control, true);
    press(v, true);
    press(v, false);
    press(control, false);
    XSync(display.get(), False);
    return true;
}

} // namespace talvo_native_tools::linux_x11
