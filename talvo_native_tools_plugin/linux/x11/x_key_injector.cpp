#include "x11/x_key_injector.h"

#include "log_line.h"
#include "x11/x_client_ping.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <optional>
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

void XKeyInjector::tapKeycode(unsigned keycode, bool withShift) {
    if (withShift) press(shiftKeycode, true);
    press(keycode, true);
    press(keycode, false);
    if (withShift) press(shiftKeycode, false);
}

std::vector<unsigned> XKeyInjector::findSpareKeycodes() {
    std::vector<unsigned> found;
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(display.get(), &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(display.get(), static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    if (!map) return found;
    for (int code = minCode; code <= maxCode; ++code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i) {
            if (map[(code - minCode) * perCode + i] != NoSymbol) empty = false;
        }
        if (empty) found.push_back(static_cast<unsigned>(code));
    }
    XFree(map);
    return found;
}

XKeyInjector::Stroke XKeyInjector::strokeOf(unsigned long keysym) {
    const KeyCode code = XKeysymToKeycode(display.get(), keysym);
    const bool spareCode = std::find(spares.begin(), spares.end(), code) != spares.end();
    if (code != 0 && !spareCode) {
        // Only the two plain levels of the first group are reachable without changing the keyboard state.
        if (XkbKeycodeToKeysym(display.get(), code, 0, 0) == keysym) return {code, false, 0};
        if (shiftKeycode != 0 && XkbKeycodeToKeysym(display.get(), code, 0, 1) == keysym) return {code, true, 0};
    }
    return {0, false, keysym};
}

std::vector<XKeyInjector::Stroke> XKeyInjector::strokesOf(std::u32string_view text) {
    std::vector<Stroke> strokes;
    strokes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') continue;
        if (c == U'\n' || c == U'\r') {
            strokes.push_back({XKeysymToKeycode(display.get(), XK_Return), true, 0});
        } else if (c == U'\t') {
            strokes.push_back(strokeOf(XK_Tab));
        } else if (c >= 0x20 && c != 0x7F) {
            strokes.push_back(strokeOf(keysymOf(c)));
        } // other control characters have no key
    }
    return strokes;
}

// Puts keysyms[2 * i] and keysyms[2 * i + 1] (Shift) on spares[i], one request per run of adjacent
// keycodes, leaving keycodes whose symbols stay the same alone: each request makes every client reload
// its keymap.
void XKeyInjector::mapSpares(const std::vector<unsigned long>& keysyms) {
    std::vector<KeySym> wanted(2 * spares.size(), NoSymbol);
    for (std::size_t i = 0; i < keysyms.size(); ++i) wanted[i] = keysyms[i];
    for (std::size_t i = 0; i < spares.size(); ++i) {
        // A keycode with one character gets it on both levels, so Shift makes no difference.
        if (wanted[2 * i + 1] == NoSymbol) wanted[2 * i + 1] = wanted[2 * i];
    }
    std::size_t i = 0;
    while (i < spares.size()) {
        if (wanted[2 * i] == mapped[2 * i] && wanted[2 * i + 1] == mapped[2 * i + 1]) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < spares.size() && spares[end] == spares[end - 1] + 1) ++end;
        XChangeKeyboardMapping(display.get(), static_cast<int>(spares[i]), 2, wanted.data() + 2 * i,
                               static_cast<int>(end - i));
        i = end;
    }
    mapped = std::move(wanted);
}

void XKeyInjector::settle(XClientPing& client) {
    XSync(display.get(), False);
    // The focused client's answer says it has caught up; a client that never answers gets the fixed delay.
    if (client.answers() && client.roundTrip(kPingBound)) return;
    std::this_thread::sleep_for(kRemapSettle);
}

bool XKeyInjector::typeBatch(const std::vector<Stroke>& strokes, std::size_t first, std::size_t end,
                             XClientPing& client) {
    // The keysyms this batch needs, in order of first use; slot k is spares[k / 2], Shift when k is odd.
    std::vector<unsigned long> keysyms;
    std::vector<std::size_t> slots(end - first, 0);
    for (std::size_t i = first; i < end; ++i) {
        const unsigned long keysym = strokes[i].remapKeysym;
        if (keysym == 0) continue;
        auto found = std::find(keysyms.begin(), keysyms.end(), keysym);
        slots[i - first] = static_cast<std::size_t>(found - keysyms.begin());
        if (found == keysyms.end()) keysyms.push_back(keysym);
    }
    if (!keysyms.empty()) {
        mapSpares(keysyms);
        settle(client);
    }
    for (std::size_t i = first; i < end; ++i) {
        const Stroke& stroke = strokes[i];
        if (stroke.remapKeysym == 0) {
            tapKeycode(stroke.keycode, stroke.shift);
        } else {
            const std::size_t slot = slots[i - first];
            tapKeycode(spares[slot / 2], slot % 2 == 1);
        }
    }
    if (keysyms.empty()) {
        XSync(display.get(), False);
    } else {
        // The next remap of these keycodes must not overtake the strokes in a client still catching up.
        settle(client);
    }
    return true;
}

bool XKeyInjector::typeText(std::u32string_view text) {
    if (text.empty()) return true;
    if (!ensureOpen()) return false;
    // Symbol look-ups below go through this connection's copy of the keymap: bring it up to date with
    // the remaps of earlier typing.
    while (XPending(display.get()) > 0) {
        XEvent event;
        XNextEvent(display.get(), &event);
        if (event.type == MappingNotify) XRefreshKeyboardMapping(&event.xmapping);
    }
    spares = findSpareKeycodes();
    mapped.assign(2 * spares.size(), NoSymbol);
    const std::vector<Stroke> strokes = strokesOf(text);
    const std::size_t capacity = 2 * spares.size();
    const bool remaps = std::any_of(strokes.begin(), strokes.end(), [](const Stroke& s) { return s.remapKeysym != 0; });
    std::optional<XClientPing> client;
    if (remaps) client.emplace(display.get());

    const bool capsLock = capsLockOn(display.get());
    const KeyCode capsKey = XKeysymToKeycode(display.get(), XK_Caps_Lock);
    if (capsLock && capsKey != 0) tapKeycode(capsKey, false);

    bool ok = true;
    std::size_t first = 0;
    while (first < strokes.size() && ok) {
        // A batch ends before the character that would need one spare slot more than there are.
        std::vector<unsigned long> needed;
        std::size_t end = first;
        for (; end < strokes.size(); ++end) {
            const Stroke& stroke = strokes[end];
            if (stroke.remapKeysym == 0) {
                if (stroke.keycode == 0) break; // a key the keymap lacks entirely (Return, Tab)
                continue;
            }
            if (std::find(needed.begin(), needed.end(), stroke.remapKeysym) != needed.end()) continue;
            if (needed.size() == capacity) break;
            needed.push_back(stroke.remapKeysym);
        }
        if (end == first) {
            logLine(capacity == 0 ? "talvo_native_tools: no free keycode to type a character outside the keymap"
                                  : "talvo_native_tools: a key the text needs is not on the keyboard");
            ok = false;
            break;
        }
        ok = typeBatch(strokes, first, end, *client);
        first = end;
    }
    if (std::any_of(mapped.begin(), mapped.end(), [](KeySym s) { return s != NoSymbol; })) {
        mapSpares({});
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
