/*
 * Builds the language tile. It rebuilds from the app settings, shows the current locale's name,
 * and opens a modal of the three locales, storing a new choice through the settings bloc.
 */
#include "talvo_app/pages/settings/ui_language_tile.h"

#include "talvo_app/pages/settings/select_choice.h"

#include "orvel_components/base/tiles/tile.h"
#include "orvel_utils/async/fire_and_forget.h"

#include <QCoreApplication>

namespace talvo {

// `de` and `en` return fixed names. `system`, like any value the switch does not list, falls
// through to the translated "System".
QString UiLanguageTile::choiceText(AppLocale locale) {
    switch (locale) {
    // Each language by its own name, so that it can be found in a language one does not read.
    case AppLocale::de:
        return QStringLiteral("Deutsch");
    case AppLocale::en:
        return QStringLiteral("English");
    case AppLocale::system:
        break;
    }
    return QCoreApplication::translate("UiLanguageTile", "System");
}

// The bloc is taken from the parent when the tile is constructed, so the parent must sit below the
// settings bloc's provider.
UiLanguageTile::UiLanguageTile(QWidget* parent)
    : AppSettingsBuilder(parent, [bloc = AppSettingsBloc::of(parent)](
                                     QWidget* context, const std::optional<AppSettings>& settings) {
          // This is the modal's row order. Only "System" has a description; the other rows pass an
          // empty one.
          const QList<ChoiceItem<AppLocale>> items{
              {AppLocale::system, choiceText(AppLocale::system),
               QCoreApplication::translate("UiLanguageTile", "Wie die Sprache des Systems")},
              {AppLocale::de, choiceText(AppLocale::de), QString()},
              {AppLocale::en, choiceText(AppLocale::en), QString()},
          };
          std::function<AppSettingsChanges(AppLocale)> toChanges = [](AppLocale locale) {
              AppSettingsChanges changes;
              changes.locale = locale;
              return changes;
          };
          // Until the settings load, the tile treats the default locale as current. Picking that
          // same value then stores nothing, because chooseAndStore skips a choice equal to
          // `current`.
          return choiceTile<AppLocale>(
              context, bloc, QCoreApplication::translate("UiLanguageTile", "Sprache"),
              settings ? settings->locale : AppSettings::defaults().locale, items,
              QCoreApplication::translate("UiLanguageTile", "Sprache auswählen"), toChanges);
      }) {}

} // namespace talvo
