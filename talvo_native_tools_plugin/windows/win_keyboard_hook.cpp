#include "win_keyboard_hook.h"

#include "win_headers.h"

#include <algorithm>
#include <vector>

namespace talvo_native_tools::windows {

namespace {

HHOOK hookHandle = nullptr;
std::vector<WinKeyboardHook*> subscribers;

LRESULT CALLBACK hookProcedure(int code, WPARAM message, LPARAM lParam) {
    if (code == HC_ACTION && !subscribers.empty()) {
        const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
        if (down || up) {
            KeyStroke stroke{static_cast<std::int32_t>(info->vkCode), down, info->dwExtraInfo == kInjectedByTalvo};
            // A subscriber's sink may lead to another subscriber being removed: deliver to those still there.
            auto snapshot = subscribers;
            for (auto* s : snapshot)
                if (std::find(subscribers.begin(), subscribers.end(), s) != subscribers.end()) s->deliver(stroke);
        }
    }
    // Every stroke goes on, whatever happened above.
    return CallNextHookEx(nullptr, code, message, lParam);
}

} // namespace

WinKeyboardHook::~WinKeyboardHook() { uninstall(); }

bool WinKeyboardHook::install(std::function<void(const KeyStroke&)> callback) {
    onStroke = std::move(callback);
    if (std::find(subscribers.begin(), subscribers.end(), this) == subscribers.end()) subscribers.push_back(this);
    if (!hookHandle) hookHandle = SetWindowsHookExW(WH_KEYBOARD_LL, &hookProcedure, nullptr, 0);
    return hookHandle != nullptr;
}

void WinKeyboardHook::uninstall() {
    subscribers.erase(std::remove(subscribers.begin(), subscribers.end(), this), subscribers.end());
    onStroke = nullptr;
    if (subscribers.empty() && hookHandle) {
        UnhookWindowsHookEx(hookHandle);
        hookHandle = nullptr;
    }
}

} // namespace talvo_native_tools::windows
