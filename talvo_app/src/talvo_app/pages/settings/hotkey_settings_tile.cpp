/*
 * Shows the current hotkey as a chip inside a tile that rebuilds from the settings, falling back
 * to defaults when none are loaded. Tapping the tile or the chip opens ChangeHotkeysModal with the
 * hotkeys captured when the tile was built. A returned list is then stored as a change that
 * carries only the hotkeys.
 */
#include "talvo_app/pages/settings/hotkey_settings_tile.h"

#include "talvo_app/pages/settings/change_hotkeys_modal.h"
#include "talvo_app/pages/settings/select_choice.h"
#include "talvo_app/utils/hotkey_parser.h"

#include "orvel_components/base/buttons/tappable_chip.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_utils/async/fire_and_forget.h"

#include <QCoreApplication>
#include <QPointer>

namespace talvo {
namespace {

QCoro::Task<> changeHotkeys(QPointer<QWidget> position, std::shared_ptr<AppSettingsBloc> bloc, QList<LogicalKey> current) {
    // Returns without opening the modal if the window is already gone; a modal closed without
    // saving yields nothing and stores nothing.
    if (!position) {
        co_return;
    }
    const ChangeHotkeysModal modal(current);
    const std::optional<QList<LogicalKey>> saved = co_await modal.open(position);
    if (!saved) {
        co_return;
    }
    AppSettingsChanges changes;
    changes.hotkeys = *saved;
    co_await storeSettingsChanges(bloc, changes);
}

} // namespace

HotkeySettingsTile::HotkeySettingsTile(QWidget* parent)
    : AppSettingsBuilder(parent, [bloc = AppSettingsBloc::of(parent)](QWidget* context, const std::optional<AppSettings>& settings) -> QWidget* {
          const QList<LogicalKey> hotkeys = (settings ? *settings : AppSettings::defaults()).hotkeys;
          // The tile and the chip share this one handler, so both open the same modal over the
          // top-level window.
          auto open = [context, bloc, hotkeys] {
              orvel::fireAndForget(changeHotkeys(context->window(), bloc, hotkeys));
          };
          orvel::TileOptions options;
          options.title = QCoreApplication::translate("HotkeySettingsTile", "Hotkey");
          options.subtitle =
              QCoreApplication::translate("HotkeySettingsTile", "Der Hotkey für die Diktierfunktion");
          // `_HotkeyChip`
          auto chip = new orvel::TappableChip(parseHotkey(hotkeys), QStringLiteral("edit"), open);
          // The chip's visible text is reused as its accessible name, so the hotkey itself is
          // announced.
          chip->setAccessibleName(parseHotkey(hotkeys));
          options.trailing = chip;
          options.onTap = open;
          return new orvel::Tile(std::move(options));
      }) {}

} // namespace talvo
