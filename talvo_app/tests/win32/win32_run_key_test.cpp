// Writes, reads and removes a value of the per-user Run key in the registry (Wine's, here), and reads it
// back with the plain registry API to see what Windows would start at login.
#include "talvo_app/desktop/win32_run_key.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {
int failures = 0;

void check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    std::fflush(stdout);
    if (!ok)
        ++failures;
}

// Independent of the code under test: what RegQueryValueExW finds.
std::wstring storedCommand(const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return L"<no key>";
    }
    wchar_t buffer[1024] = {};
    DWORD bytes = sizeof(buffer) - sizeof(wchar_t);
    DWORD type = 0;
    const LSTATUS status =
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return L"<no value>";
    return type == REG_SZ ? std::wstring(buffer) : L"<wrong type>";
}
} // namespace

int main() {
    const wchar_t* name = L"TalvoRunKeyTest";
    const std::wstring command = L"\"C:\\Program Files\\Talvo\\talvo_app.exe\" --background";
    const std::wstring moved = L"\"D:\\Talvo neu\\talvo_app.exe\" --background";
    std::string error;

    talvo::win32::removeRunValue(name, &error);
    check(!talvo::win32::runValue(name).has_value(), "no value before writing");
    check(talvo::win32::setRunValue(name, command, &error), "value written");
    check(storedCommand(name) == command, "the registry holds the command as a string");
    check(talvo::win32::runValue(name) == command, "the value reads back");
    check(talvo::win32::setRunValue(name, moved, &error), "value replaced");
    check(storedCommand(name) == moved, "the registry holds the new command");
    check(talvo::win32::removeRunValue(name, &error), "value removed");
    check(storedCommand(name) == L"<no value>", "the registry no longer holds the value");
    check(talvo::win32::removeRunValue(name, &error), "removing a missing value succeeds");
    check(!talvo::win32::runValue(name).has_value(), "no value after removing");
    return failures == 0 ? 0 : 1;
}
