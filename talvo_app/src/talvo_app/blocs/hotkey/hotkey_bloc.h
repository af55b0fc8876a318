#pragma once

#include "hotkey_api/hotkey_status_controller.h"
#include "orvel_utils/bloc/bloc_base.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/data_subject/subscription.h"
#include "talvo_app/blocs/dictation/dictation_trigger.h"
#include "talvo_db/app_settings/app_settings_bloc.h"
#include "talvo_db/app_settings/logical_key.h"

#include <QList>

#include <memory>
#include <optional>

namespace talvo {

// Push-to-talk: keeps the stored hotkey registered with its own status controller and starts dictation
// while the hotkey is held, stopping it at the first release.
class HotkeyBloc : public orvel::BlocBase, public std::enable_shared_from_this<HotkeyBloc> {
public:
    static std::shared_ptr<HotkeyBloc> create(std::shared_ptr<AppSettingsBloc> appSettingsBloc,
                                              std::shared_ptr<DictationTrigger> dictation);

    // Replaces the hotkey with these logical keys. When one of them has no physical key the whole list is
    // refused and the previous hotkey stays.
    void registerHotkeys(const QList<LogicalKey>& keys);

    const std::shared_ptr<HotkeyStatusController>& hotkeyStatusController() const { return controller_; }

    static std::shared_ptr<HotkeyBloc> of(const QWidget* context) {
        return orvel::BlocProvider::of<HotkeyBloc>(context);
    }

private:
    HotkeyBloc(std::shared_ptr<AppSettingsBloc> appSettingsBloc, std::shared_ptr<DictationTrigger> dictation);
    void start();
    void onStatus(HotkeyStatusType status);

    std::shared_ptr<AppSettingsBloc> appSettingsBloc_;
    std::shared_ptr<DictationTrigger> dictation_;
    std::shared_ptr<HotkeyStatusController> controller_;
    orvel::Subscription settings_;
    orvel::Subscription status_;
};

// The physical hotkey of stored logical keys (through their Windows virtual-key codes), or none when a key
// has no code in the tables.
std::optional<Hotkey> hotkeyFromLogicalKeys(const QList<LogicalKey>& keys);

} // namespace talvo
