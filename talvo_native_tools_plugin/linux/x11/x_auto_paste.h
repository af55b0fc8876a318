#pragma once

#include "x11/x_clipboard_owner.h"
#include "x11/x_key_injector.h"

#include <chrono>
#include <string>
#include <string_view>

namespace talvo_native_tools::linux_x11 {

// Puts text at the text cursor of the focused X window, by typing or through the clipboard and Ctrl+V.
// Both wait for held modifier keys to be released first and refuse to inject if they are not.
class XAutoPaste {
public:
    static constexpr std::chrono::milliseconds kModifierBound{2000};
    // How long the focused client may take to fetch the pasted text before the previous text is put back.
    static constexpr std::chrono::milliseconds kFetchBound{1500};
    static constexpr std::chrono::milliseconds kOwnerAnswerBound{500};

    explicit XAutoPaste(std::string displayName = {});

    bool typeText(std::string_view utf8);
    bool pasteViaClipboard(std::string_view utf8);

    const XKeyInjector::Times& lastTypingTimes() const { return injector.lastTimes(); }

private:
    XKeyInjector injector;
    XClipboardOwner clipboard;
};

// UTF-8 to code points; stops at the first NUL byte, and invalid sequences become U+FFFD.
std::u32string decodeUtf8(std::string_view utf8);

} // namespace talvo_native_tools::linux_x11
