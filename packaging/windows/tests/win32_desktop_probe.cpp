// What another program on the Windows desktop sees, for the end-to-end run under Wine:
//   win32_desktop_probe window-text <window class>   the text of the window's first Edit child (Notepad's)
//   win32_desktop_probe clipboard-get               the clipboard's Unicode text
//   win32_desktop_probe clipboard-set <text>        puts text on the clipboard
// Prints UTF-8 to stdout; exits 1 when the window or the clipboard cannot be reached.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {
void printUtf8(const std::wstring& text) {
    // The first call, with no buffer, returns the byte count; the second fills the string. The
    // length is passed explicitly, so no terminator is written and empty text writes nothing. No
    // newline is added.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr,
                        nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

std::wstring fromUtf8(const char* text) {
    // With length -1 the count includes the terminating null, so the string is made one shorter;
    // the second call's final null lands in the string's own terminator slot.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(size > 0 ? size - 1 : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
    return wide;
}

// Another program may hold the clipboard open for a moment.
bool openClipboard() {
    // Up to 50 attempts 20 ms apart, about one second in all.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (OpenClipboard(nullptr)) {
            return true;
        }
        Sleep(20);
    }
    return false;
}

int windowText(const char* windowClass) {
    // Only the class name is matched, and only the first Edit child is read.
    HWND window = FindWindowW(fromUtf8(windowClass).c_str(), nullptr);
    HWND edit = window ? FindWindowExW(window, nullptr, L"Edit", nullptr) : nullptr;
    if (edit == nullptr) {
        std::fprintf(stderr, "no %s window with an Edit child\n", windowClass);
        return 1;
    }
    const LRESULT length = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    // One extra slot because WM_GETTEXT writes a terminator within the size it is given; the
    // resize then drops everything past the copied characters.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(edit, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(copied));
    printUtf8(text);
    return 0;
}

int clipboardGet() {
    if (!openClipboard()) {
        return 1;
    }
    std::wstring text;
    // A clipboard without Unicode text prints nothing and still exits 0; only failing to open it
    // exits 1.
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    printUtf8(text);
    return 0;
}

int clipboardSet(const char* utf8) {
    const std::wstring text = fromUtf8(utf8);
    // Moveable memory sized for the text plus its null, which the copy below includes.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (memory == nullptr) {
        return 1;
    }
    auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, chars);
    GlobalUnlock(memory);
    if (!openClipboard()) {
        GlobalFree(memory);
        return 1;
    }
    EmptyClipboard();
    const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    // After SetClipboardData succeeds the system owns the memory, so it is freed only when setting
    // failed.
    if (!set) {
        GlobalFree(memory);
    }
    return set ? 0 : 1;
}
} // namespace

int main(int argc, char** argv) {
    // A missing command becomes empty and, like a wrong argument count, ends in the usage message
    // with exit code 2.
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "window-text" && argc == 3) {
        return windowText(argv[2]);
    }
    if (command == "clipboard-get" && argc == 2) {
        return clipboardGet();
    }
    if (command == "clipboard-set" && argc == 3) {
        return clipboardSet(argv[2]);
    }
    std::fprintf(stderr,
                 "usage: win32_desktop_probe window-text <class> | clipboard-get | clipboard-set <text>\n");
    return 2;
}
