#pragma once

#include "win_headers.h"

namespace talvo_native_tools::windows {

// Something that answers the messages of one message-only window.
class WindowMessageTarget {
public:
    virtual ~WindowMessageTarget() = default;
    virtual void onWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// Registers `className` (again, harmlessly, if it exists) and creates a message-only window whose
// messages go to `target` until the window is destroyed; every message also goes on to DefWindowProcW.
HWND createMessageWindow(const wchar_t* className, WindowMessageTarget* target);

// The return value handling the clipboard's delayed rendering needs: some messages must answer 0 and
// not go on to DefWindowProcW. Windows of this kind use their own procedure.
HWND createMessageWindow(const wchar_t* className, WNDPROC procedure, void* parameter);

void destroyWindow(HWND& window);

} // namespace talvo_native_tools::windows
