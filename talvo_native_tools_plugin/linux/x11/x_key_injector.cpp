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

// Adds the time since the last lap to a phase's total.
class Laps {
public:
    void lap(std::chrono::nanoseconds& phase) {
        const auto now = std::chrono::steady_clock::now();
        phase += now - last;
        last = now;
    }

private:
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

bool capsLockOn(Display* display) {
    XkbStateRec state;
    return XkbGetState(display, XkbUseCoreKbd, &state) == Success && (state.locked_mods & LockMask);
}

} // namespace

void XKeyInjector::KeyboardDeleter::operator()(XkbDescPtr keyboard) const {
    XkbFreeKeyboard(keyboard, 0, True);
}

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

void XKeyInjector::tapKeycode(unsigned keycode, bool withShift, bool withLevelThree) {
    if (withLevelThree)
        press(levelThreeKeycode, true);
    if (withShift) press(shiftKeycode, true);
    press(keycode, true);
    press(keycode, false);
    if (withShift) press(shiftKeycode, false);
    if (withLevelThree)
        press(levelThreeKeycode, false);
}

bool XKeyInjector::readKeyboard() {
    keyboard.reset(XkbGetMap(display.get(),
                             XkbKeyTypesMask | XkbKeySymsMask | XkbKeyActionsMask | XkbModifierMapMask,
                             XkbUseCoreKbd));
    if (!keyboard || !keyboard->map || !keyboard->map->types || !keyboard->map->modmap) {
        keyboard.reset();
        logLine("talvo_native_tools: the X server's keymap could not be read");
        return false;
    }
    return true;
}

void XKeyInjector::findSpareKeycodes() {
    spares.clear();
    for (unsigned code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
        bool empty = true;
        for (int i = 0; i < XkbKeyNumSyms(keyboard.get(), code); ++i) {
            if (XkbKeySymsPtr(keyboard.get(), code)[i] != NoSymbol)
                empty = false;
        }
        if (empty)
            spares.push_back(code);
    }
}

// A spare key holds four characters when the keymap has a key type whose levels are reached with nothing,
// Shift, the third-level key and both, and that key exists: the type is looked for by what it does, not
// by its name, because only what it does matters to the strokes typed on it.
void XKeyInjector::findFourLevelType() {
    fourLevelType = -1;
    levels = 2;
    const KeyCode levelThree = XKeysymToKeycode(display.get(), XK_ISO_Level3_Shift);
    levelThreeKeycode = levelThree;
    // Pressed alone, the key must be the third-level key itself, not a key that has it on another level.
    if (levelThree == 0 || shiftKeycode == 0 ||
        XkbKeycodeToKeysym(display.get(), levelThree, 0, 0) != XK_ISO_Level3_Shift)
        return;
    const unsigned third = keyboard->map->modmap[levelThree];
    if (third == 0 || (third & ShiftMask))
        return;
    for (int t = 0; t < keyboard->map->num_types; ++t) {
        const XkbKeyTypeRec& type = keyboard->map->types[t];
        if (type.num_levels != 4 || type.mods.mask != (ShiftMask | third) || type.preserve)
            continue;
        unsigned found = 0;
        for (int e = 0; e < type.map_count; ++e) {
            const XkbKTMapEntryRec& entry = type.map[e];
            if (!entry.active)
                continue;
            if (entry.mods.mask == ShiftMask && entry.level == 1)
                found |= 1;
            if (entry.mods.mask == third && entry.level == 2)
                found |= 2;
            if (entry.mods.mask == (ShiftMask | third) && entry.level == 3)
                found |= 4;
        }
        if (found == 7) {
            fourLevelType = t;
            levels = 4;
            return;
        }
    }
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

// Puts wanted[levels * i + l] on level l of spares[i] and sends every changed key in one request: each
// request makes every client reload its whole keymap, so one per batch rather than one per keycode. The
// keys between the changed ones go along as they were read, types and all.
void XKeyInjector::mapSpares(std::vector<unsigned long> wanted) {
    unsigned low = 0, high = 0;
    for (std::size_t i = 0; i < spares.size(); ++i) {
        const auto slice = wanted.begin() + static_cast<std::ptrdiff_t>(levels * i);
        if (std::equal(slice, slice + levels, mapped.begin() + static_cast<std::ptrdiff_t>(levels * i)))
            continue;
        const unsigned code = spares[i];
        // A key in use always has all levels (the first character stands in for unused ones): keys only
        // ever change between empty and that one shape, never between widths.
        const bool used = *slice != NoSymbol;
        int type = levels == 4 ? fourLevelType : XkbTwoLevelIndex;
        XkbMapChangesRec ignored{};
        XkbChangeTypesOfKey(keyboard.get(), static_cast<int>(code), used ? 1 : 0, XkbGroup1Mask, &type,
                            &ignored);
        KeySym* syms = XkbKeySymsPtr(keyboard.get(), code);
        for (int l = 0; l < XkbKeyNumSyms(keyboard.get(), code); ++l)
            syms[l] = slice[l] != NoSymbol ? slice[l] : *slice;
        if (low == 0)
            low = code;
        high = code;
    }
    mapped = std::move(wanted);
    if (low == 0)
        return;
    XkbMapChangesRec changes{};
    changes.changed = XkbKeySymsMask;
    changes.first_key_sym = static_cast<KeyCode>(low);
    changes.num_key_syms = static_cast<unsigned char>(high - low + 1);
    XkbChangeMap(display.get(), keyboard.get(), &changes);
}

void XKeyInjector::settle(XClientPing& client) {
    XSync(display.get(), False);
    // The focused client's answer says it has caught up; a client that does not answer gets the fixed delay.
    const auto start = std::chrono::steady_clock::now();
    if (client.roundTrip(kAnswerBound, kRemapSettle))
        return;
    std::this_thread::sleep_until(start + kRemapSettle);
}

// Whether a client without the ping protocol answers at all decides how much a batch may hold and whether
// its exactness rests on fixed delays; a client that answered earlier typing is trusted.
void XKeyInjector::learnWhetherAnswers(XClientPing& client) {
    if (std::find(answeredBefore.begin(), answeredBefore.end(), client.window()) != answeredBefore.end()) {
        client.trust();
    } else if (!client.answers() && client.roundTrip(kAnswerBound, kFirstAnswerBound) &&
               answeredBefore.size() < kAnsweredKept) {
        answeredBefore.push_back(client.window());
    }
}

bool XKeyInjector::typeBatch(const std::vector<Stroke>& strokes, std::size_t first, std::size_t end,
                             SpareRange keys, XClientPing& client) {
    // The keysyms this batch needs, the most used first; slot k is level k / keys.count of
    // spares[keys.first + k % keys.count]. So the most used characters sit on the first level of each key
    // and are typed without Shift or the third-level key, whose strokes every client has to handle too.
    std::vector<std::pair<unsigned long, std::size_t>> uses;
    for (std::size_t i = first; i < end; ++i) {
        const unsigned long keysym = strokes[i].remapKeysym;
        if (keysym == 0) continue;
        auto found =
            std::find_if(uses.begin(), uses.end(), [&](const auto& use) { return use.first == keysym; });
        if (found == uses.end())
            uses.emplace_back(keysym, 1);
        else
            ++found->second;
    }
    std::stable_sort(uses.begin(), uses.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<unsigned long> keysyms;
    for (const auto& use : uses)
        keysyms.push_back(use.first);
    const auto keyOfSlot = [&](std::size_t slot) { return keys.first + slot % keys.count; };
    const auto levelOfSlot = [&](std::size_t slot) { return slot / keys.count; };
    ++times.batches;
    Laps laps;
    if (!keysyms.empty()) {
        // The spare keys outside the range keep what they hold: strokes typed on them may still be pending.
        std::vector<unsigned long> wanted = mapped;
        const auto begin = wanted.begin() + static_cast<std::ptrdiff_t>(levels * keys.first);
        std::fill(begin, begin + static_cast<std::ptrdiff_t>(levels * keys.count), NoSymbol);
        for (std::size_t slot = 0; slot < keysyms.size(); ++slot)
            wanted[levels * keyOfSlot(slot) + levelOfSlot(slot)] = keysyms[slot];
        mapSpares(std::move(wanted));
        XFlush(display.get());
        laps.lap(times.remap);
        // A client that answers handles the remap's notification before the strokes sent after it, and
        // answers after the strokes only once it has handled them with this batch's symbols. Without
        // answers, the fixed delay comes before the strokes too.
        if (!client.answers())
            settle(client);
        laps.lap(times.beforeBatch);
    }
    for (std::size_t i = first; i < end; ++i) {
        const Stroke& stroke = strokes[i];
        if (stroke.remapKeysym == 0) {
            tapKeycode(stroke.keycode, stroke.shift);
        } else {
            const auto slot = static_cast<std::size_t>(
                std::find(keysyms.begin(), keysyms.end(), stroke.remapKeysym) - keysyms.begin());
            const std::size_t level = levelOfSlot(slot);
            tapKeycode(spares[keyOfSlot(slot)], level % 2 == 1, level >= 2);
        }
    }
    XFlush(display.get());
    laps.lap(times.strokes);
    if (keysyms.empty()) {
        XSync(display.get(), False);
    } else {
        // The next remap of these keycodes must not overtake the strokes in a client still catching up.
        settle(client);
    }
    laps.lap(times.afterBatch);
    return true;
}

bool XKeyInjector::typeText(std::u32string_view text) {
    times = {};
    const auto started = std::chrono::steady_clock::now();
    const bool ok = typeAll(text);
    times.total = std::chrono::steady_clock::now() - started;
    return ok;
}

bool XKeyInjector::typeAll(std::u32string_view text) {
    if (text.empty()) return true;
    if (!ensureOpen()) return false;
    // Symbol look-ups below go through this connection's copy of the keymap: bring it up to date with
    // the remaps of earlier typing.
    while (XPending(display.get()) > 0) {
        XEvent event;
        XNextEvent(display.get(), &event);
        if (event.type == MappingNotify) XRefreshKeyboardMapping(&event.xmapping);
    }
    if (!readKeyboard())
        return false;
    findSpareKeycodes();
    findFourLevelType();
    mapped.assign(levels * spares.size(), NoSymbol);
    const std::vector<Stroke> strokes = strokesOf(text);
    const bool remaps = std::any_of(strokes.begin(), strokes.end(), [](const Stroke& s) { return s.remapKeysym != 0; });
    std::optional<XClientPing> client;
    if (remaps) {
        client.emplace(display.get());
        learnWhetherAnswers(*client);
    }

    const bool capsLock = capsLockOn(display.get());
    const KeyCode capsKey = XKeysymToKeycode(display.get(), XK_Caps_Lock);
    if (capsLock && capsKey != 0) tapKeycode(capsKey, false);

    bool ok = true;
    std::size_t first = 0;
    SpareRange keys{0, spares.size()};
    while (first < strokes.size() && ok) {
        // A client that does not answer may still be reading the last batch's strokes when the next
        // one is mapped, and clients that read the keymap lazily (Xlib) then read the new one: batches
        // take turns on the two halves of the spare keys, so the last batch's keys stay as they were.
        if (client && !client->answers() && spares.size() >= 2) {
            keys = {keys.first == 0 && keys.count != spares.size() ? spares.size() / 2 : 0,
                    spares.size() / 2};
        }
        const std::size_t capacity = levels * keys.count;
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
        ok = typeBatch(strokes, first, end, keys, *client);
        first = end;
    }
    if (client && !client->answers()) // it no longer answers (or its window id went to another client)
        answeredBefore.erase(std::remove(answeredBefore.begin(), answeredBefore.end(), client->window()),
                             answeredBefore.end());
    if (std::any_of(mapped.begin(), mapped.end(), [](KeySym s) { return s != NoSymbol; })) {
        mapSpares(std::vector<unsigned long>(mapped.size(), NoSymbol));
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
