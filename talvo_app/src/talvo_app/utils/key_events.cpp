#include "talvo_app/utils/key_events.h"

#include "hotkey_api/utils/physical_keyboard_helper.h"
#include "plugin_runtime/evdev_virtual_keys.h"

#include <utility>

namespace talvo {
namespace {

// Set-1 scan codes equal the evdev codes up to 88; these keys carry the extended flag (their E0 prefix)
// and share a base code with another key.
constexpr std::pair<int, int> kExtendedScanToEvdev[] = {
    {0x1C, 96},  {0x1D, 97},  {0x35, 98},  {0x37, 99},  {0x38, 100}, {0x47, 102}, {0x48, 103},
    {0x49, 104}, {0x4B, 105}, {0x4D, 106}, {0x4F, 107}, {0x50, 108}, {0x51, 109}, {0x52, 110},
    {0x53, 111}, {0x5B, 125}, {0x5C, 126}, {0x5D, 127}, {0x5E, 116},
};

constexpr quint32 kXKeyCodeOffset = 8;
constexpr quint32 kExtendedFlag = 0x100;
constexpr int kEvdevNumLock = 69, kEvdevPause = 119;

using plugin_runtime::virtualKeyFromEvdev;

} // namespace

int virtualKeyFromXKeyCode(quint32 keyCode) {
    return keyCode > kXKeyCodeOffset ? virtualKeyFromEvdev(static_cast<int>(keyCode - kXKeyCodeOffset)) : 0;
}

int virtualKeyFromWindowsScanCode(quint32 scanCode) {
    const int base = static_cast<int>(scanCode & 0xFF);
    if (scanCode & kExtendedFlag) {
        // Num Lock arrives as 0x45 with the flag, Pause as 0x45 without it.
        if (base == 0x45) return virtualKeyFromEvdev(kEvdevNumLock);
        for (const auto& [scan, evdev] : kExtendedScanToEvdev) {
            if (scan == base) return virtualKeyFromEvdev(evdev);
        }
        return 0;
    }
    if (base == 0x45) return virtualKeyFromEvdev(kEvdevPause);
    return base <= 88 ? virtualKeyFromEvdev(base) : 0;
}

std::optional<PhysicalKey> physicalKeyFromNativeScanCode(quint32 nativeScanCode) {
#if defined(Q_OS_WIN)
    const int virtualKey = virtualKeyFromWindowsScanCode(nativeScanCode);
#else
    const int virtualKey = virtualKeyFromXKeyCode(nativeScanCode);
#endif
    if (virtualKey == 0) return std::nullopt;
    try {
        return PhysicalKeyboardHelper::fromPlatformKeyCode(virtualKey);
    } catch (const HotkeyEventError&) {
        return std::nullopt;
    }
}

std::optional<AppKeyEvent> appKeyEventFromQt(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) return std::nullopt;
    const auto key = physicalKeyFromNativeScanCode(event.nativeScanCode());
    if (!key) return std::nullopt;
    // An auto-repeated key is still held, also where the platform reports each repeat as release + press.
    const AppKeyEventKind kind = event.isAutoRepeat()                   ? AppKeyEventKind::keyRepeat
                                 : event.type() == QEvent::KeyPress ? AppKeyEventKind::keyDown
                                                                    : AppKeyEventKind::keyUp;
    return AppKeyEvent{*key, kind};
}

} // namespace talvo
