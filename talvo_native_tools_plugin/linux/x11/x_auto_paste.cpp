/*
 * Decodes UTF-8 into code points and puts the text at the focused window's cursor, either as typed
 * keys or through the clipboard. Both paths return true at once for text that is empty up to its
 * first NUL, and both wait for held modifiers before any key goes out. The clipboard path saves
 * the current clipboard text, takes ownership with the new text, taps Ctrl+V, waits for the fetch,
 * then restores or releases the clipboard.
 */
#include "x11/x_auto_paste.h"

#include "log_line.h"

namespace talvo_native_tools::linux_x11 {

std::u32string decodeUtf8(std::string_view utf8) {
    std::u32string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead == 0) break;
        // The lead byte gives the length: 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4. A stray
        // continuation byte, or 0xF8 and above, gives 0, which counts as invalid.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = length != 0 && i + length <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            // For C3 A9, c starts at 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
            c = (c << 6) | (next & 0x3F);
        }
        const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // Overlong forms, values past U+10FFFF and surrogates are rejected. For example, C0 80
        // decodes to 0, which is below the 0x80 minimum for two bytes.
        if (valid && (c < minimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
        if (!valid) {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so the bytes after it are decoded afresh. C0 80 therefore
            // yields two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

XAutoPaste::XAutoPaste(std::string displayName) : injector(displayName), clipboard(displayName) {}

bool XAutoPaste::typeText(std::string_view utf8) {
    const std::u32string text = decodeUtf8(utf8);
    if (text.empty()) return true;
    if (!injector.waitForModifiersReleased(kModifierBound)) return false;
    return injector.typeText(text);
}

bool XAutoPaste::pasteViaClipboard(std::string_view utf8) {
    const std::u32string decoded = decodeUtf8(utf8);
    if (decoded.empty()) return true;
    // Up to a NUL byte, like the typing path.
    const std::string text(utf8.substr(0, std::min(utf8.find('\0'), utf8.size())));
    // The decoded text is used only to test for emptiness. The clipboard receives the raw bytes,
    // invalid ones included.
    if (!injector.available() || !clipboard.start()) return false;
    if (!injector.waitForModifiersReleased(kModifierBound)) return false;
    const std::optional<std::string> previous = clipboard.currentText(kOwnerAnswerBound);
    if (!clipboard.own(text)) {
        logLine("talvo_native_tools: could not take the clipboard");
        return false;
    }
    const bool pasted = injector.tapControlV();
    // Putting the old text back before the focused program fetched ours would paste the old text.
    if (pasted && !clipboard.waitForFocusedFetch(kFetchBound)) {
        logLine("talvo_native_tools: the focused window did not fetch the pasted text in time");
    }
    if (previous) {
        clipboard.own(*previous);
    } else {
        clipboard.release();
    }
    // The result reflects only the Ctrl+V tap. Restoring the old clipboard does not change it.
    return pasted;
}

} // namespace talvo_native_tools::linux_x11
