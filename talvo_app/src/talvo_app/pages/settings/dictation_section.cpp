/*
 * Assembles the dictation section's five tiles in display order, finding each bloc from the
 * context widget. inputDeviceSourceOf adapts the dictation bloc to the InputDeviceSource that the
 * microphone tile and modal expect.
 */
#include "talvo_app/blocs/dictation/dictation_bloc.h"
#include "talvo_app/blocs/hid/hid_bloc.h"
#include "talvo_app/pages/settings/dictation_tiles.h"
#include "talvo_app/pages/settings/hotkey_settings_tile.h"
#include "talvo_app/pages/settings/settings_page.h"
#include "talvo_app/pages/settings/supported_devices_tile.h"

namespace talvo {
namespace {

InputDeviceSource inputDeviceSourceOf(const std::shared_ptr<DictationBloc>& bloc) {
    InputDeviceSource source;
    // Holding the bloc as owner keeps the subjects behind the two raw pointers alive as long as
    // any copy of the source lives.
    source.owner = bloc;
    source.inputDevices = &bloc->inputDevices();
    source.selectedInputDeviceId = &bloc->selectedInputDeviceId();
    source.reloadInputDevices = [bloc] { return bloc->reloadInputDevices(); };
    return source;
}

} // namespace

QList<QWidget*> dictationTiles(QWidget* context) {
    return {new HotkeySettingsTile(context), new SupportedDevicesTile(HidBloc::of(context)->connectedDevices(), context),
            new InputDeviceToggleTile(inputDeviceSourceOf(DictationBloc::of(context)), context),
            new AutoPasteTypeToggleTile(context), new LanguageModeToggleTile(context)};
}

} // namespace talvo
