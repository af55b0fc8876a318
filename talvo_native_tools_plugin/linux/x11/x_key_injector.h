#pragma once

#include "x11/x_display.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _XkbDesc; // <X11/XKBlib.h>, which clashes with Qt's headers

namespace talvo_native_tools::linux_x11 {

class XClientPing;

// Synthesises key strokes with XTest on a connection of its own. Used from one thread at a time.
class XKeyInjector {
public:
    // A client reads the keymap anew when it handles a remap's notification (Qt), or when it handles the
    // first stroke after it (Xlib, and so Tk and Xt), and reads the server's keymap as it is then, not as
    // it was when notified: strokes it handles after a later remap come out as the later characters. So
    // after each batch of remapped characters the focused client must have caught up before the next
    // remap. A client that answers says so (waited for at most kAnswerBound); for the others this fixed
    // delay stands in, before and after each batch (characters arrived wrong below about 8 ms).
    static constexpr std::chrono::milliseconds kRemapSettle{25};
    static constexpr std::chrono::milliseconds kAnswerBound{2000};
    // How long a client without the ping protocol is first given to show that it answers at all: on a
    // busy machine an answering client may be slower than the fixed delay, and then rests on it.
    static constexpr std::chrono::milliseconds kFirstAnswerBound{100};

    explicit XKeyInjector(std::string displayName = {});

    // False (one log line) when there is no X server or it lacks XTest.
    bool available();

    // Waits until no modifier key is held, so that a hotkey still held cannot turn text into shortcuts.
    // False if one is still held after `bound`.
    bool waitForModifiersReleased(std::chrono::milliseconds bound);

    // Types the text: characters of the keymap directly, others through the spare (empty) keycodes, mapped
    // in batches: as many different characters at once as the spare keycodes hold (four each with Shift
    // and the third-level key where the keymap has a four-level key type, else two), the batch typed and
    // settled before the keycodes are mapped to the next batch. Caps Lock is off while typing and restored.
    // X has no line-feed key: a line feed is
    // Shift+Return (a new line in editors, nothing in single-line fields). False when something could not
    // be injected; the text is then typed up to that character.
    bool typeText(std::u32string_view text);

    // Control+V.
    bool tapControlV();

    // Where the last typeText call spent its time (wall clock), for the typing benchmark.
    struct Times {
        std::size_t batches = 0;
        std::chrono::nanoseconds remap{};       // rewriting the spare keys and sending the request
        std::chrono::nanoseconds beforeBatch{}; // waiting for the focused client to take a remap
        std::chrono::nanoseconds strokes{};     // sending the key strokes
        std::chrono::nanoseconds afterBatch{};  // waiting for the focused client to handle the strokes
        std::chrono::nanoseconds total{};
    };
    const Times& lastTimes() const { return times; }

private:
    // One key stroke of the text: a keycode of the keymap, or a keysym to be mapped onto a spare keycode.
    struct Stroke {
        unsigned keycode = 0;
        bool shift = false;
        unsigned long remapKeysym = 0;
    };
    // The spare keys a batch is mapped onto: spares[first] to spares[first + count - 1].
    struct SpareRange {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    struct KeyboardDeleter {
        void operator()(::_XkbDesc* keyboard) const;
    };

    bool ensureOpen();
    bool typeAll(std::u32string_view text);
    std::vector<Stroke> strokesOf(std::u32string_view text);
    Stroke strokeOf(unsigned long keysym);
    bool typeBatch(const std::vector<Stroke>& strokes, std::size_t first, std::size_t end, SpareRange keys,
                   XClientPing& client);
    void settle(XClientPing& client);
    void learnWhetherAnswers(XClientPing& client);
    void mapSpares(std::vector<unsigned long> wanted);
    void tapKeycode(unsigned keycode, bool withShift, bool withLevelThree = false);
    bool readKeyboard();
    void findSpareKeycodes();
    void findFourLevelType();
    void press(unsigned keycode, bool down);

    std::string displayName;
    DisplayPtr display;
    bool xtest = false;
    // The server's key types and symbols when typing began; the spare keycodes' entries are rewritten in
    // it and sent back whole, so that one request (and one keymap reload in every client) maps a batch.
    std::unique_ptr<::_XkbDesc, KeyboardDeleter> keyboard;
    // The keycodes without symbols when typing began, and what this typing put on them (levels each).
    std::vector<unsigned> spares;
    std::vector<unsigned long> mapped;
    unsigned levels = 2;
    int fourLevelType = -1;
    unsigned shiftKeycode = 0;
    unsigned levelThreeKeycode = 0;
    // The focused windows whose clients answered earlier typing (a few; one that stops answering, or a
    // window id reused by another client, costs one long wait and is forgotten).
    static constexpr std::size_t kAnsweredKept = 64;
    std::vector<unsigned long> answeredBefore;
    Times times;
};

} // namespace talvo_native_tools::linux_x11
