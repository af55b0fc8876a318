#include "message_window.h"

namespace talvo_native_tools::windows {

namespace {

LRESULT CALLBACK targetProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == WM_DESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    } else if (auto* target = reinterpret_cast<WindowMessageTarget*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        target->onWindowMessage(window, message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

HWND createMessageWindow(const wchar_t* className, WNDPROC procedure, void* parameter) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass); // fails harmlessly when the class exists
    return CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                           parameter);
}

HWND createMessageWindow(const wchar_t* className, WindowMessageTarget* target) {
    return createMessageWindow(className, &targetProcedure, target);
}

void destroyWindow(HWND& window) {
    if (window) DestroyWindow(window);
    window = nullptr;
}

} // namespace talvo_native_tools::windows
