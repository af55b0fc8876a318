#pragma once

#include "common/backend.h"
#include "win_headers.h"

#include <optional>
#include <string>
#include <string_view>

namespace talvo_native_tools::windows {

std::wstring Utf8ToWide(std::string_view utf8);

// Types the text as Unicode key strokes in one hand-over to the system; a line feed is preceded by
// Shift+Return. False when the system took fewer strokes than the text needs (it stops at the first it
// refuses).
bool TypeText(const std::wstring& text);

// Pastes through the clipboard and then puts back what the user had there. The text is offered with
// delayed rendering, so we learn when the target application actually fetched it; the old clipboard text
// returns only after that fetch (plus a short grace) or a bounded wait, and only if nobody else has
// changed the clipboard meanwhile.
class ClipboardPaster {
public:
    static constexpr DWORD kRenderGraceMs = 100;
    static constexpr DWORD kRenderTimeoutMs = 1000;

    // How a format goes onto the open clipboard: SetClipboardData, unless a test makes the system refuse.
    using ClipboardWriter = HANDLE(WINAPI*)(UINT format, HANDLE data);

    explicit ClipboardPaster(ClipboardWriter write = &SetClipboardData) : write(write) {}
    ~ClipboardPaster();
    ClipboardPaster(const ClipboardPaster&) = delete;
    ClipboardPaster& operator=(const ClipboardPaster&) = delete;

    // False when the clipboard could not be opened or written, when the text could not be handed to the
    // target that asked for it, or when Ctrl+V could not be injected.
    bool PasteViaClipboard(const std::wstring& text);

    // How often the pasted text was fetched from the clipboard since the last paste began.
    int renderCount() const { return renders; }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void render();
    void waitForRender();

    ClipboardWriter write;
    HWND window = nullptr;
    std::wstring pending;
    bool renderFailed = false;
    bool offering = false;
    int renders = 0;
    DWORD renderedAt = 0;
    DWORD ownSequence = 0;
};

} // namespace talvo_native_tools::windows
