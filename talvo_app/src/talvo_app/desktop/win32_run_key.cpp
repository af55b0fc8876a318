/*
 * Reads, writes and deletes a named string value under the current user's Run key with plain
 * registry calls. A failing status is turned into a readable message for the caller's error
 * string.
 */
#include "talvo_app/desktop/win32_run_key.h"

#include <windows.h>

namespace talvo::win32 {
namespace {
// Builds "Fehler <code>" and, when the system has a text for the code, appends it in parentheses.
// The text is converted from UTF-16 to UTF-8 with its trailing line breaks removed, and the buffer
// is freed with LocalFree.
std::string describe(LSTATUS status) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, static_cast<DWORD>(status), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result = "Fehler " + std::to_string(status);
    if (text) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
        // The size from the first conversion counts the terminating null, so the string is one
        // character shorter and the null lands in the string's own terminator slot.
        std::string utf8(size > 0 ? size - 1 : 0, '\0');
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
        while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r'))
            utf8.pop_back();
        result += " (" + utf8 + ")";
        LocalFree(text);
    }
    return result;
}
} // namespace

std::optional<std::wstring> runValue(const std::wstring& name) {
    DWORD type = 0;
    DWORD bytes = 0;
    // The first call passes no buffer and only asks for the size in bytes. A missing key or value,
    // or one that is not REG_SZ, yields nullopt.
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKeyPath, name.c_str(), RRF_RT_REG_SZ, &type, nullptr, &bytes) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKeyPath, name.c_str(), RRF_RT_REG_SZ, &type, value.data(),
                     &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The second call reports the bytes actually written. Trailing nulls are then stripped so only
    // the command text remains.
    value.resize(bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0')
        value.pop_back();
    return value;
}

bool setRunValue(const std::wstring& name, const std::wstring& command, std::string* error) {
    HKEY key = nullptr;
    LSTATUS status =
        RegCreateKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) {
        status = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                                static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS && error) {
        *error = describe(status);
    }
    return status == ERROR_SUCCESS;
}

bool removeRunValue(const std::wstring& name, std::string* error) {
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKeyPath, name.c_str());
    // A missing value or key counts as success, so removal can be repeated.
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) {
        return true;
    }
    if (error) {
        *error = describe(status);
    }
    return false;
}

} // namespace talvo::win32
