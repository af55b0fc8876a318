/*
 * Keeps three observable values up to date: the configured hotkey, which of its keys are held, and
 * whether it counts as pressed. Global events arrive through the subscription made in create();
 * the application's own key events arrive through handleAppKeyEvent. Both paths go through
 * addToPressedKeys or removeFromPressedKeys, which publish a new key set and then recompute the
 * status.
 */
#include "hotkey_api/hotkey_status_controller.h"

#include "hotkey_api/api/hotkey_api.h"
#include "orvel_utils/async/fire_and_forget.h"

namespace talvo {

std::shared_ptr<HotkeyStatusController> HotkeyStatusController::create() {
    // The constructor is private, so create() is the only way to get a controller. The handler
    // holds a weak pointer, so the subscription does not keep the controller alive, and events
    // that arrive after it is gone are dropped.
    std::shared_ptr<HotkeyStatusController> controller(new HotkeyStatusController());
    std::weak_ptr<HotkeyStatusController> weak = controller;
    controller->events_ = HotkeyApi::streamHotkeyEvents(
        [weak](const HotkeyEvent& event) {
            if (auto self = weak.lock()) {
                self->onHotkeyEvent(event);
            }
        },
        [](std::exception_ptr error) { orvel::reportUncaughtError(error); });
    return controller;
}

void HotkeyStatusController::setHotkey(std::optional<Hotkey> hotkey) {
    // The hotkey is published first, then the cleared key set, then `released`, even when the
    // status already was `released`.
    hotkey_.add(std::move(hotkey));
    pressedKeys_.add({});
    status_.add(HotkeyStatusType::released);
}

bool HotkeyStatusController::tracks(const PhysicalKey& key) const {
    const auto& hotkey = hotkey_.value();
    // With no hotkey every key is tracked, so held keys still pile up. The status stays released,
    // because updateStatus requires a hotkey.
    return !hotkey || hotkey->containsPhysicalKey(key);
}

void HotkeyStatusController::onHotkeyEvent(const HotkeyEvent& event) {
    // Events without a key are ignored, and repeats change nothing.
    if (!event.key || !tracks(*event.key)) {
        return;
    }
    switch (event.type) {
    case HotkeyEventType::down:
        addToPressedKeys(*event.key);
        break;
    case HotkeyEventType::up:
        removeFromPressedKeys(*event.key);
        break;
    case HotkeyEventType::repeat:
        break;
    }
}

bool HotkeyStatusController::handleAppKeyEvent(const AppKeyEvent& event) {
    if (!tracks(event.key)) {
        return false;
    }
    switch (event.kind) {
    case AppKeyEventKind::keyDown:
        addToPressedKeys(event.key);
        break;
    case AppKeyEventKind::keyUp:
        removeFromPressedKeys(event.key);
        break;
    case AppKeyEventKind::keyRepeat:
        break;
    }
    return true;
}

void HotkeyStatusController::addToPressedKeys(const PhysicalKey& key) {
    // Copy, change, publish: the set is published even when the key was already in it.
    QSet<PhysicalKey> keys = pressedKeys_.value();
    keys.insert(key);
    pressedKeys_.add(keys);
    updateStatus();
}

void HotkeyStatusController::removeFromPressedKeys(const PhysicalKey& key) {
    QSet<PhysicalKey> keys = pressedKeys_.value();
    keys.remove(key);
    pressedKeys_.add(keys);
    updateStatus();
}

void HotkeyStatusController::updateStatus() {
    const auto& hotkey = hotkey_.value();
    // For example, with the hotkey {Ctrl, Space}, holding only Ctrl gives released; adding Space
    // gives pressed; releasing either gives released again.
    const auto next = hotkey && hotkey->isActive(pressedKeys_.value()) ? HotkeyStatusType::pressed
                                                                       : HotkeyStatusType::released;
    // The status is published only when it changes, unlike the key set.
    if (next != status_.value()) {
        status_.add(next);
    }
}

} // namespace talvo
