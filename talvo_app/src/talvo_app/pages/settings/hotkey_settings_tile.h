#pragma once

#include "talvo_db/app_settings/app_settings_bloc.h"

namespace talvo {

// "Hotkey": the current hotkey in a small chip; a tap opens the capture modal and "Speichern" stores its
// result in the settings.
class HotkeySettingsTile : public AppSettingsBuilder {
public:
    explicit HotkeySettingsTile(QWidget* parent);
};

} // namespace talvo
