/*
 * Holds the non-template parts of the selection flow: the row widget for each choice, and the
 * write of a changed settings record through the settings bloc.
 */
#include "talvo_app/pages/settings/select_choice.h"

#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"

namespace talvo {

QWidget* buildSelectItemTile(const QString& title, const QString& description, bool selected,
                             std::function<void()> onTap) {
    orvel::TileOptions options;
    options.title = title;
    options.subtitle = description;
    // The current row is disabled, so tapping the value already chosen does nothing. Its check
    // icon takes the trailing slot.
    options.enabled = !selected;
    options.onTap = std::move(onTap);
    if (selected) {
        auto check = new orvel::IconView(QStringLiteral("check_circle"), 22);
        check->setColor(orvel::standardGreen());
        check->setAccessibleName(QStringLiteral("selected"));
        options.trailing = check;
    }
    auto tile = new orvel::Tile(std::move(options));
    // One of several choices: the chosen one is checked (and has nothing more to do).
    tile->setAccessibleRole(QAccessible::RadioButton);
    tile->setAccessibleChecked(selected);
    return tile;
}

// The changes are applied as a transform of the current record, so fields not set in `changes`
// keep their values through copyWith. An exception of any type from the write is caught and
// logged, and the task then completes normally, so callers never see a failure.
QCoro::Task<> storeSettingsChanges(std::shared_ptr<AppSettingsBloc> bloc, AppSettingsChanges changes) {
    try {
        std::function<AppSettings(const AppSettings&)> transform = [changes](const AppSettings& current) {
            return current.copyWith(changes);
        };
        co_await bloc->updateAppSettingsBuilder(transform);
    } catch (...) {
        orvel::logLine(QStringLiteral("Storing the settings failed: ") + orvel::errorText(std::current_exception()));
    }
}

} // namespace talvo
