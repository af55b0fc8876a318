#include "win_auto_paste.h"

#include "message_window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace talvo_native_tools::windows {

namespace {

INPUT keyInput(WORD virtualKey, WORD scanCode, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = scanCode;
    input.ki.dwFlags = flags;
    input.ki.time = 0;
    input.ki.dwExtraInfo = kInjectedByTalvo;
    return input;
}

std::optional<std::wstring> currentClipboardText() {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return std::nullopt;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data) return std::nullopt;
    const SIZE_T units = GlobalSize(data) / sizeof(wchar_t);
    const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
    if (!text) return std::nullopt;
    std::size_t length = 0;
    while (length < units && text[length] != 0) ++length;
    std::wstring copy(text, length);
    GlobalUnlock(data);
    return copy;
}

HGLOBAL globalCopy(const void* bytes, SIZE_T size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    void* target = GlobalLock(block);
    if (!target) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(target, bytes, size);
    GlobalUnlock(block);
    return block;
}

bool setClipboardText(const std::wstring& text, ClipboardPaster::ClipboardWriter write = &SetClipboardData) {
    HGLOBAL block = globalCopy(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    if (!block) return false;
    if (!write(CF_UNICODETEXT, block)) {
        GlobalFree(block);
        return false;
    }
    return true;
}

// Dictated text stays out of clipboard history and clipboard monitors.
void markPrivate() {
    const DWORD zero = 0;
    for (const wchar_t* name : {L"ExcludeClipboardContentFromMonitorProcessing", L"CanIncludeInClipboardHistory"}) {
        UINT format = RegisterClipboardFormatW(name);
        if (!format) continue;
        if (HGLOBAL block = globalCopy(&zero, sizeof(zero)); block && !SetClipboardData(format, block))
            GlobalFree(block);
    }
}

} // namespace

std::wstring Utf8ToWide(std::string_view utf8) {
    if (utf8.empty()) return {};
    // Treated as NUL-terminated: the text ends at its first NUL byte.
    const std::string terminated(utf8);
    int length = MultiByteToWideChar(CP_UTF8, 0, terminated.c_str(), -1, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, terminated.c_str(), -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length) - 1);
    return wide;
}

bool TypeText(const std::wstring& text) {
    if (text.empty())
        return true;
    std::vector<INPUT> strokes;
    strokes.reserve(2 * text.size());
    for (wchar_t unit : text) {
        if (unit == L'\n') {
            for (const INPUT& input :
                 {keyInput(VK_SHIFT, 0, 0), keyInput(VK_RETURN, 0, 0),
                  keyInput(VK_RETURN, 0, KEYEVENTF_KEYUP), keyInput(VK_SHIFT, 0, KEYEVENTF_KEYUP)})
                strokes.push_back(input);
        }
        strokes.push_back(keyInput(0, static_cast<WORD>(unit), KEYEVENTF_UNICODE));
        strokes.push_back(keyInput(0, static_cast<WORD>(unit), KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
    }
    // One call: the system queues the strokes together, so keys the user presses meanwhile cannot land in
    // the middle of the text, and there is one hand-over to the system instead of one per character.
    return SendInput(static_cast<UINT>(strokes.size()), strokes.data(), sizeof(INPUT)) == strokes.size();
}

ClipboardPaster::~ClipboardPaster() {
    // Still the owner of a text nobody fetched: WM_RENDERALLFORMATS leaves it on the clipboard.
    destroyWindow(window);
}

bool ClipboardPaster::PasteViaClipboard(const std::wstring& text) {
    if (text.empty()) return true;
    if (!window) window = createMessageWindow(L"TalvoClipboardPasteWindow", &ClipboardPaster::windowProcedure, this);
    if (!window || !OpenClipboard(window)) return false;
    const std::optional<std::wstring> saved = currentClipboardText();
    EmptyClipboard(); // we own the clipboard from here; an older offer of ours ends (WM_DESTROYCLIPBOARD)
    pending = text;
    offering = true;
    renders = 0;
    renderedAt = 0;
    renderFailed = false;
    // Delayed rendering: answered in WM_RENDERFORMAT. Success returns no handle here, so the format being
    // listed is what tells that the offer stands.
    write(CF_UNICODETEXT, nullptr);
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        offering = false;
        pending.clear();
        if (saved)
            setClipboardText(*saved);
        CloseClipboard();
        return false;
    }
    markPrivate();
    CloseClipboard();
    ownSequence = GetClipboardSequenceNumber();

    INPUT paste[4] = {keyInput(VK_CONTROL, 0, 0), keyInput('V', 0, 0), keyInput('V', 0, KEYEVENTF_KEYUP),
                      keyInput(VK_CONTROL, 0, KEYEVENTF_KEYUP)};
    // On failure the offer stays on the clipboard, so the user can still paste it by hand.
    if (SendInput(4, paste, sizeof(INPUT)) < 4) return false;

    waitForRender();

    // The target asked and got nothing: the paste did not land.
    const bool landed = !renderFailed;
    // Someone else changed the clipboard meanwhile: theirs wins, nothing is restored.
    if (GetClipboardSequenceNumber() != ownSequence)
        return landed;
    if (!OpenClipboard(window))
        return landed;
    EmptyClipboard();
    if (saved) setClipboardText(*saved);
    CloseClipboard();
    return landed;
}

// Keeps answering messages sent to this thread (the target's render request, our own keyboard hook)
// without dispatching anything posted, so no other handler of the host runs inside this call.
void ClipboardPaster::waitForRender() {
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD now = GetTickCount();
        DWORD limit = kRenderTimeoutMs - std::min<DWORD>(now - start, kRenderTimeoutMs);
        if (renders > 0) {
            const DWORD graceLeft = kRenderGraceMs - std::min<DWORD>(now - renderedAt, kRenderGraceMs);
            limit = std::min(limit, graceLeft);
        }
        if (limit == 0) return;
        MsgWaitForMultipleObjectsEx(0, nullptr, limit, QS_SENDMESSAGE, 0);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

void ClipboardPaster::render() {
    if (!offering) return;
    if (setClipboardText(pending, write)) {
        ++renders;
        renderedAt = GetTickCount();
    } else {
        renderFailed = true;
    }
}

LRESULT CALLBACK ClipboardPaster::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
    auto* self = reinterpret_cast<ClipboardPaster*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self) return self->onMessage(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT ClipboardPaster::onMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_RENDERFORMAT:
        // The clipboard is already open by the one who asked; it must not be opened here.
        if (wParam == CF_UNICODETEXT) {
            render();
            ownSequence = GetClipboardSequenceNumber();
        }
        return 0;
    case WM_RENDERALLFORMATS:
        if (OpenClipboard(hwnd)) {
            if (GetClipboardOwner() == hwnd) render();
            CloseClipboard();
        }
        return 0;
    case WM_DESTROYCLIPBOARD:
        offering = false;
        pending.clear();
        return 0;
    case WM_DESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace talvo_native_tools::windows
