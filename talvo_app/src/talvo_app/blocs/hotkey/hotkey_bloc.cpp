/*
 * Turns the stored hotkey settings into a registered physical hotkey, and the controller's presses
 * and releases into dictation starts and stops. start subscribes to the settings, registering the
 * hotkey whenever a non-empty list arrives. It also subscribes to the controller's status, which
 * onStatus maps onto the dictation trigger.
 */
#include "talvo_app/blocs/hotkey/hotkey_bloc.h"
#include "talvo_app/blocs/hotkey/hotkey_focus_handled.h"

#include "hotkey_api/utils/physical_keyboard_helper.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "talvo_app/utils/logical_keys.h"

namespace talvo {

std::optional<Hotkey> hotkeyFromLogicalKeys(const QList<LogicalKey>& keys) {
    Hotkey hotkey;
    for (const LogicalKey& key : keys) {
        std::optional<PhysicalKey> physical;
        try {
            // A HotkeyEventError from the lookup refuses the whole hotkey. A lookup that finds no
            // physical key only skips that key, so the result may hold fewer keys than the list,
            // or none.
            physical = PhysicalKeyboardHelper::fromPlatformKeyCode(windowsKeyCodeFromLogicalKey(key));
        } catch (const HotkeyEventError&) {
            return std::nullopt;
        }
        if (physical) {
            hotkey.keys.insert(*physical);
        }
    }
    return hotkey;
}

HotkeyBloc::HotkeyBloc(std::shared_ptr<AppSettingsBloc> appSettingsBloc, std::shared_ptr<DictationTrigger> dictation)
    : appSettingsBloc_(std::move(appSettingsBloc)), dictation_(std::move(dictation)),
      controller_(HotkeyStatusController::create()) {}

std::shared_ptr<HotkeyBloc> HotkeyBloc::create(std::shared_ptr<AppSettingsBloc> appSettingsBloc,
                                               std::shared_ptr<DictationTrigger> dictation) {
    std::shared_ptr<HotkeyBloc> bloc(new HotkeyBloc(std::move(appSettingsBloc), std::move(dictation)));
    bloc->start();
    return bloc;
}

void HotkeyBloc::start() {
    std::weak_ptr<HotkeyBloc> weak = shared_from_this();
    settings_ = appSettingsBloc_->appSettings().listen([weak](const std::optional<AppSettings>& settings) {
        auto self = weak.lock();
        // An empty stored list leaves the current hotkey registered rather than clearing it.
        if (self && settings && !settings->hotkeys.isEmpty()) {
            self->registerHotkeys(settings->hotkeys);
        }
    });
    status_ = controller_->status().listen([weak](const HotkeyStatusType& status) {
        if (auto self = weak.lock()) {
            self->onStatus(status);
        }
    });
}

void HotkeyBloc::registerHotkeys(const QList<LogicalKey>& keys) {
    if (auto hotkey = hotkeyFromLogicalKeys(keys)) {
        controller_->setHotkey(std::move(hotkey));
    }
}

void HotkeyBloc::onStatus(HotkeyStatusType status) {
    switch (status) {
    case HotkeyStatusType::pressed:
        // Pressing the current hotkey while choosing a new one is part of choosing, not a dictation.
        if (HotkeyFocusHandled::StandAside::active())
            break;
        orvel::fireAndForget(dictation_->startRecording());
        break;
    case HotkeyStatusType::released:
        // A release stops the take whether or not a press started it; unlike HidBloc, no
        // recordingActive check is made here.
        orvel::fireAndForget(dictation_->stopRecording(true));
        break;
    }
}

} // namespace talvo
