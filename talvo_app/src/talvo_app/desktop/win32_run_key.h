#pragma once

// The per-user Run key (HKCU\Software\Microsoft\Windows\CurrentVersion\Run): programs Windows starts at
// login. Plain Win32, no Qt, so that it builds and is tested on its own.

#include <optional>
#include <string>

namespace talvo::win32 {

inline constexpr const wchar_t* kRunKeyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The command of the value `name`; empty when there is none.
std::optional<std::wstring> runValue(const std::wstring& name);
// Writes (or replaces) the value; false with `error` filled in when Windows refused.
bool setRunValue(const std::wstring& name, const std::wstring& command, std::string* error);
// Removes the value; a value that is not there counts as removed.
bool removeRunValue(const std::wstring& name, std::string* error);

} // namespace talvo::win32
