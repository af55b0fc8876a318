#pragma once

#include "hotkey_api/models/hotkey.h"
#include "hotkey_api/models/hotkey_event.h"
#include "orvel_utils/data_subject/data_subject.h"

#include <memory>
#include <optional>

namespace talvo {

// A key event of the application's own window.
enum class AppKeyEventKind { keyDown, keyUp, keyRepeat };
struct AppKeyEvent {
    PhysicalKey key;
    AppKeyEventKind kind = AppKeyEventKind::keyDown;
};

// Tracks which keys of the configured hotkey are held, from global key events and from the
// application's own window, and whether the whole hotkey is pressed.
class HotkeyStatusController {
public:
    // Listens to the global key events at once; events that do not parse go to the uncaught-error
    // handler and the listening goes on.
    static std::shared_ptr<HotkeyStatusController> create();

    orvel::DataSubject<std::optional<Hotkey>>& hotkey() { return hotkey_; }
    orvel::DataSubject<QSet<PhysicalKey>>& pressedKeys() { return pressedKeys_; }
    orvel::DataSubject<HotkeyStatusType>& status() { return status_; }

    // Starts from no key held and `released`, whatever was held before.
    void setHotkey(std::optional<Hotkey> hotkey);
    // Answers whether the event was consumed (it belongs to the hotkey, or no hotkey is set).
    bool handleAppKeyEvent(const AppKeyEvent& event);

private:
    HotkeyStatusController() = default;
    void onHotkeyEvent(const HotkeyEvent& event);
    void addToPressedKeys(const PhysicalKey& key);
    void removeFromPressedKeys(const PhysicalKey& key);
    void updateStatus();
    bool tracks(const PhysicalKey& key) const;

    orvel::DataSubject<std::optional<Hotkey>> hotkey_{std::nullopt};
    orvel::DataSubject<QSet<PhysicalKey>> pressedKeys_{{}};
    orvel::DataSubject<HotkeyStatusType> status_{HotkeyStatusType::released};
    orvel::Subscription events_;
};

} // namespace talvo
