#include "win_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace talvo_native_tools::testing {

namespace {
StrokeRecorder* activeRecorder = nullptr;
HHOOK recorderHook = nullptr;

LRESULT CALLBACK recordStroke(int code, WPARAM message, LPARAM lParam) {
    if (code == HC_ACTION && activeRecorder) {
        const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        activeRecorder->strokes.push_back({info->vkCode, info->scanCode, down, info->dwExtraInfo});
    }
    return CallNextHookEx(nullptr, code, message, lParam);
}
} // namespace

void pumpFor(DWORD milliseconds, plugin_runtime::HostRegistrar* host) {
    pumpUntil([] { return false; }, milliseconds, host);
}

bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs, plugin_runtime::HostRegistrar* host) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (host) host->runPendingTasks();
        if (done()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

StrokeRecorder::StrokeRecorder() {
    activeRecorder = this;
    recorderHook = SetWindowsHookExW(WH_KEYBOARD_LL, &recordStroke, GetModuleHandleW(nullptr), 0);
}

StrokeRecorder::~StrokeRecorder() {
    if (recorderHook) UnhookWindowsHookEx(recorderHook);
    recorderHook = nullptr;
    activeRecorder = nullptr;
}

void sendKey(WORD vk, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(INPUT));
}

OwnField::OwnField() {
    frame = CreateWindowExW(0, L"STATIC", L"Talvo test field", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400,
                            120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 360,
                           30, frame, nullptr, GetModuleHandleW(nullptr), nullptr);
}

OwnField::~OwnField() {
    if (frame)
        DestroyWindow(frame);
}

bool OwnField::focus() {
    if (!frame || !edit)
        return false;
    SetForegroundWindow(frame);
    SetActiveWindow(frame);
    SetFocus(edit);
    return pumpUntil([this] { return GetFocus() == edit; }, 5000);
}

std::wstring OwnField::text() const {
    std::wstring value(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    value.resize(
        static_cast<std::size_t>(GetWindowTextW(edit, value.data(), static_cast<int>(value.size()))));
    return value;
}

bool putClipboardText(const std::wstring& text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    const bool ok = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    return ok;
}

bool putClipboardBitmap() {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(nullptr, screen);
    const bool ok = bitmap && SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    CloseClipboard();
    return ok;
}

std::optional<std::wstring> clipboardText() {
    if (!OpenClipboard(nullptr)) return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = std::wstring(p);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

int clipboardFormatCount() { return CountClipboardFormats(); }

} // namespace talvo_native_tools::testing

namespace talvo_native_tools::testing {
namespace {

// The first injected stroke of a process can take long under Wine (keyboard set-up), long enough for the
// system to give up on a low-level hook. Tests start after one stroke has gone through.
class WarmUp : public ::testing::Environment {
public:
    void SetUp() override {
        StrokeRecorder seen;
        sendKey(VK_F24, true);
        sendKey(VK_F24, false);
        pumpUntil([&] { return seen.strokes.size() >= 2; }, 10000);
    }
};

const auto* const warmUp = ::testing::AddGlobalTestEnvironment(new WarmUp);

} // namespace
} // namespace talvo_native_tools::testing
