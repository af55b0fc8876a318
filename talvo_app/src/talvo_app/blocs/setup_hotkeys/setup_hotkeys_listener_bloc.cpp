/*
 * Captures a hotkey combination from raw key events while listening is on. startListening and
 * stopListening switch capture and drop the keys caught so far. handleRawKeyEvent collects
 * key-downs into currentKeys and publishes them as selectedHotkeys once they form a valid
 * combination that differs from the current one. resetToDefault goes back to right Meta alone.
 */
#include "talvo_app/blocs/setup_hotkeys/setup_hotkeys_listener_bloc.h"

#include "talvo_app/utils/logical_keys.h"

#include <algorithm>

namespace talvo {

std::shared_ptr<SetupHotkeysListenerBloc> SetupHotkeysListenerBloc::create(QList<LogicalKey> hotkeys) {
    return std::shared_ptr<SetupHotkeysListenerBloc>(new SetupHotkeysListenerBloc(std::move(hotkeys)));
}

void SetupHotkeysListenerBloc::startListening() {
    isListening_.add(true);
    currentKeys_.clear();
}

void SetupHotkeysListenerBloc::stopListening() {
    isListening_.add(false);
    currentKeys_.clear();
}

void SetupHotkeysListenerBloc::resetToDefault() {
    selectedHotkeys_.add({LogicalKey::metaRight()});
    isListening_.add(false);
    currentKeys_.clear();
}

void SetupHotkeysListenerBloc::handleRawKeyEvent(const HotkeyKeyEvent& event) {
    if (!isListening_.value()) {
        return;
    }
    if (event.type == HotkeyKeyEventType::down) {
        // With two keys already caught, the next key-down starts over: Ctrl, A, then B leaves [B],
        // which has no modifier, so selectedHotkeys stays [Ctrl, A].
        if (currentKeys_.size() > 1) {
            currentKeys_.clear();
        }
        // Other keys are ignored, and a repeated key-down of a held key is not added twice.
        if (isValidHotkeyKey(event.key) && !currentKeys_.contains(event.key)) {
            currentKeys_.append(event.key);
        }
    }
    // Up and repeat events reach this check too; the comparison keeps an unchanged list from being
    // emitted again.
    if (isValidCombination() && selectedHotkeys_.value() != currentKeys_) {
        selectedHotkeys_.add(currentKeys_);
    }
}

bool SetupHotkeysListenerBloc::isModifierKey(const LogicalKey& key) { return talvo::isModifierKey(key); }

bool SetupHotkeysListenerBloc::isLetterOrNumberKey(const LogicalKey& key) {
    const auto info = LogicalKeys::find(key.keyId);
    // A label of two or more characters never counts as a letter or digit.
    if (!info || info->label.size() != 1) {
        return false;
    }
    const QChar c = info->label.front();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

bool SetupHotkeysListenerBloc::isValidHotkeyKey(const LogicalKey& key) {
    return isModifierKey(key) || isLetterOrNumberKey(key);
}

bool SetupHotkeysListenerBloc::isValidCombination() const {
    if (currentKeys_.isEmpty() || std::none_of(currentKeys_.begin(), currentKeys_.end(), isModifierKey)) {
        return false;
    }
    return std::all_of(currentKeys_.begin(), currentKeys_.end(),
                       [](const LogicalKey& key) { return isModifierKey(key) || isLetterOrNumberKey(key); });
}

} // namespace talvo
