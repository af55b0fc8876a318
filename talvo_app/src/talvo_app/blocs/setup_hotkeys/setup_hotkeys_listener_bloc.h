#pragma once

#include "orvel_utils/bloc/bloc_base.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/data_subject/data_subject.h"
#include "talvo_db/app_settings/logical_key.h"

#include <QList>

#include <memory>

namespace talvo {

enum class HotkeyKeyEventType { down, up, repeat };

// One key event of the capture area, already turned into the key the layout produced.
struct HotkeyKeyEvent {
    HotkeyKeyEventType type = HotkeyKeyEventType::down;
    LogicalKey key;
};

// The state of one open hotkey modal: whether presses are captured, and the combination "Speichern" returns.
// A combination is a modifier, or a modifier with one letter or digit; the first key-down starts it,
// the second completes it and a third starts a new one.
class SetupHotkeysListenerBloc : public orvel::BlocBase, public std::enable_shared_from_this<SetupHotkeysListenerBloc> {
public:
    static std::shared_ptr<SetupHotkeysListenerBloc> create(QList<LogicalKey> hotkeys);
    static std::shared_ptr<SetupHotkeysListenerBloc> of(const QWidget* context) {
        return orvel::BlocProvider::of<SetupHotkeysListenerBloc>(context);
    }

    orvel::DataSubject<bool>& isListening() { return isListening_; }
    orvel::DataSubject<QList<LogicalKey>>& selectedHotkeys() { return selectedHotkeys_; }
    const QList<LogicalKey>& currentKeys() const { return currentKeys_; }

    void startListening();
    void stopListening();
    void resetToDefault();
    void handleRawKeyEvent(const HotkeyKeyEvent& event);

    static bool isModifierKey(const LogicalKey& key);
    static bool isLetterOrNumberKey(const LogicalKey& key);

private:
    explicit SetupHotkeysListenerBloc(QList<LogicalKey> hotkeys) : selectedHotkeys_(std::move(hotkeys)) {}
    static bool isValidHotkeyKey(const LogicalKey& key);
    bool isValidCombination() const;

    orvel::DataSubject<bool> isListening_{false};
    orvel::DataSubject<QList<LogicalKey>> selectedHotkeys_;
    QList<LogicalKey> currentKeys_;
};

} // namespace talvo
