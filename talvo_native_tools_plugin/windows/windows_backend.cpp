#include "common/backend.h"
#include "win_auto_paste_service.h"
#include "win_headers.h"
#include "win_hid.h"
#include "win_keyboard_hook.h"

#include <versionhelpers.h>

namespace talvo_native_tools {

namespace windows {

std::string platformVersionText() {
    std::string version = "Windows ";
    if (IsWindowsVersionOrGreater(10, 0, 0))
        version += "10+";
    else if (IsWindowsVersionOrGreater(6, 2, 0))
        version += "8";
    else if (IsWindowsVersionOrGreater(6, 1, 0))
        version += "7";
    return version;
}

class WindowsBackend : public PlatformBackend {
public:
    explicit WindowsBackend(TaskPoster postTask) : hidAccess(postTask), paste(postTask) {}
    std::string platformVersion() override { return platformVersionText(); }
    std::unique_ptr<KeyboardHook> createKeyboardHook() override { return std::make_unique<WinKeyboardHook>(); }
    HidAccess& hid() override { return hidAccess; }
    AutoPaste& autoPaste() override { return paste; }
    // The window that gets keyboard input; a handle value identifies it while it exists.
    std::int64_t activeWindow() override {
        return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(GetForegroundWindow()));
    }

private:
    WinHidAccess hidAccess;
    WinAutoPaste paste;
};

} // namespace windows

std::shared_ptr<PlatformBackend> createPlatformBackend(TaskPoster postTask) {
    return std::make_shared<windows::WindowsBackend>(std::move(postTask));
}

} // namespace talvo_native_tools
