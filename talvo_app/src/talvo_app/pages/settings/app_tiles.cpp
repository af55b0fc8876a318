/*
 * Builds the tiles of the settings "App" section. Each tile is an AppSettingsBuilder whose lambda
 * receives the latest optional settings record and returns a fresh widget. Missing settings fall
 * back to AppSettings::defaults(), while the theme tile falls back to "system". Every user change
 * is written through `store` as an AppSettingsChanges with exactly one field set, and the write is
 * not awaited. Switch descriptions are recoloured by GreyDescriptionFilter, which checks the theme
 * at every paint so a theme switch takes effect without rebuilding the tile.
 */
#include "talvo_app/pages/settings/app_tiles.h"

#include "talvo_app/pages/settings/select_choice.h"

#include "orvel_components/base/tappable.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "talvo_frame/compositor_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace talvo {
namespace {

// Gives the stored record when there is one, otherwise AppSettings::defaults().
const AppSettings& orDefaults(const std::optional<AppSettings>& settings) {
    return settings ? *settings : AppSettings::defaults();
}

// storeSettingsChanges is started and not awaited, so the tile reflects the change only once a new
// settings record arrives.
void store(const std::shared_ptr<AppSettingsBloc>& bloc, AppSettingsChanges changes) {
    orvel::fireAndForget(storeSettingsChanges(bloc, std::move(changes)));
}

// An event filter that enforces the grey description colour on each paint. It returns false, so
// the label still paints normally after the check.
class GreyDescriptionFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // This relies on the filter being installed only on QLabel objects, which is what
            // useGreyDescription does.
            auto label = static_cast<QLabel*>(watched);
            const QColor wanted = greyDescriptionColor(orvel::AppTheme::of(label).isDark());
            // The palette is replaced only when its colour differs from the wanted one. An
            // unchanged theme therefore leaves the palette alone on every later paint.
            if (label->palette().color(QPalette::WindowText) != wanted) {
                QPalette palette = label->palette();
                palette.setColor(QPalette::WindowText, wanted);
                label->setPalette(palette);
            }
            label->setForegroundRole(QPalette::WindowText);
        }
        return false;
    }
};

// The three toggle buttons of the theme tile: sun, moon and the bold text "System".
class ThemeModeButtons : public QWidget {
public:
    ThemeModeButtons(AppThemeMode current, std::function<void(AppThemeMode)> onPressed, QWidget* parent = nullptr)
        : QWidget(parent) {
        auto row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        const struct {
            AppThemeMode mode;
            QString icon;
            QString text;
            QString tooltip;
        } buttons[] = {
            {AppThemeMode::light, QStringLiteral("light_mode"), QString(),
             QCoreApplication::translate("AppTiles", "Hell")},
            {AppThemeMode::dark, QStringLiteral("dark_mode"), QString(),
             QCoreApplication::translate("AppTiles", "Dunkel")},
            {AppThemeMode::system, QString(), QCoreApplication::translate("AppTiles", "System"),
             QCoreApplication::translate("AppTiles", "Wie das System")},
        };
        // The theme is looked up from `parent`, which the callers in this file pass as the
        // builder's context.
        const orvel::AppTheme& theme = orvel::AppTheme::of(parent);
        for (const auto& button : buttons) {
            // The selected mode gets primary foreground on primary. The others get the normal
            // foreground on tappableGrey lightened by 15% at 35% opacity.
            const bool selected = button.mode == current;
            const QColor foreground = selected ? theme.palette.primaryForeground : theme.palette.foreground;
            QWidget* content;
            // An empty text means an icon button (light and dark). Only "system" is shown as bold
            // text.
            if (button.text.isEmpty()) {
                auto icon = new orvel::IconView(button.icon, 18);
                icon->setColor(foreground);
                content = icon;
            } else {
                auto label = new QLabel(button.text);
                QFont font = label->font();
                font.setBold(true);
                label->setFont(font);
                QPalette palette = label->palette();
                palette.setColor(QPalette::WindowText, foreground);
                label->setPalette(palette);
                content = label;
            }
            orvel::SimpleTappable::Options options;
            options.tooltip = button.tooltip;
            options.padding = QMargins(10, 6, 10, 6);
            options.background = selected ? theme.palette.primary : theme.tappableGrey.lighter(115);
            if (!selected) {
                options.background.setAlphaF(0.35f);
            }
            // The mode is copied out of the local array, so the closure does not refer to an
            // element of it.
            const AppThemeMode mode = button.mode;
            auto tappable = new orvel::SimpleTappable(content, [onPressed, mode] { onPressed(mode); }, options, this);
            tappable->setAccessibleName(button.tooltip);
            // Screen readers see the three buttons as radio buttons with their checked state. The
            // "selected" property carries the same flag.
            tappable->setAccessibleRole(QAccessible::RadioButton);
            tappable->setAccessibleChecked(selected);
            tappable->setProperty("selected", selected);
            row->addWidget(tappable);
        }
    }
};

// Builds a switch tile and gives its description the grey of the section.
QWidget* switchTile(const QString& title, const QString& description, bool value, std::function<void(bool)> onChanged) {
    auto tile = new orvel::SwitchTile(title, description, value, std::move(onChanged));
    useGreyDescription(tile);
    return tile;
}

} // namespace

QColor greyDescriptionColor(bool dark) { return dark ? QColor(0xFFBDBDBD) : QColor(0xFF757575); }

// Every word-wrapped QLabel other than the title is treated as a description. Each filter is
// parented to its label, so it is deleted along with the label.
void useGreyDescription(orvel::Tile* tile) {
    for (QLabel* label : tile->findChildren<QLabel*>()) {
        if (label != tile->titleLabel() && label->wordWrap()) {
            label->installEventFilter(new GreyDescriptionFilter(label));
        }
    }
}

// Without a settings record, "system" is shown as selected. Each press stores only themeMode, and
// the buttons are parented to the builder's context so the theme lookup finds it.
ThemeModeToggleTile::ThemeModeToggleTile(QWidget* parent)
    : AppSettingsBuilder(parent, [bloc = AppSettingsBloc::of(parent)](QWidget* context, const std::optional<AppSettings>& settings) -> QWidget* {
          const AppThemeMode current = settings ? settings->themeMode : AppThemeMode::system;
          orvel::TileOptions options;
          options.title = QCoreApplication::translate("AppTiles", "Erscheinungsbild");
          options.trailing = new ThemeModeButtons(current, [bloc](AppThemeMode mode) {
              AppSettingsChanges changes;
              changes.themeMode = mode;
              store(bloc, changes);
          }, context);
          return new orvel::Tile(std::move(options));
      }) {}

// Offers the two home page types. toChanges turns the picked type into a change that sets only
// homePageType.
HomePageTypeToggleTile::HomePageTypeToggleTile(QWidget* parent)
    : AppSettingsBuilder(
          parent,
          [bloc = AppSettingsBloc::of(parent)](QWidget* context,
                                               const std::optional<AppSettings>& settings) -> QWidget* {
              const QList<ChoiceItem<HomePageType>> items{
                  {HomePageType::expanded, QCoreApplication::translate("AppTiles", "Standard"),
                   QCoreApplication::translate("AppTiles", "volle Oberfläche")},
                  {HomePageType::small, QCoreApplication::translate("AppTiles", "Kompakt"),
                   QCoreApplication::translate("AppTiles", "reduzierte Ansicht, platzsparend")},
              };
              std::function<AppSettingsChanges(HomePageType)> toChanges = [](HomePageType type) {
                  AppSettingsChanges changes;
                  changes.homePageType = type;
                  return changes;
              };
              return choiceTile<HomePageType>(
                  context, bloc, QCoreApplication::translate("AppTiles", "Ansicht"),
                  orDefaults(settings).homePageType, items,
                  QCoreApplication::translate("AppTiles", "Ansicht auswählen"), toChanges);
          }) {}

// The switch starts from the stored "floating" value or its default, and each toggle stores only
// that field.
FloatingWindowToggleTile::FloatingWindowToggleTile(QWidget* parent)
    : AppSettingsBuilder(
          parent,
          [bloc = AppSettingsBloc::of(parent)](QWidget*,
                                               const std::optional<AppSettings>& settings) -> QWidget* {
              return switchTile(
                  QCoreApplication::translate("AppTiles", "Immer im Vordergrund"),
                  QCoreApplication::translate("AppTiles", "Talvo bleibt über anderen Fenstern sichtbar."),
                  orDefaults(settings).floating, [bloc](bool value) {
                      AppSettingsChanges changes;
                      changes.floating = value;
                      store(bloc, changes);
                  });
          }) {}

// The compositor is checked when the tile is built, which happens for each new settings record,
// not on later compositor changes. The second description is not passed through translate.
TranslucentWindowToggleTile::TranslucentWindowToggleTile(QWidget* parent)
    : AppSettingsBuilder(
          parent,
          [bloc = AppSettingsBloc::of(parent)](QWidget*,
                                               const std::optional<AppSettings>& settings) -> QWidget* {
              // Without a compositor the desktop cannot show through: the switch says so instead of doing
              // nothing.
              const QString description =
                  CompositorWatch::instance().active()
                      ? QCoreApplication::translate("AppTiles", "Der Hintergrund wird durchscheinend.")
                      : QStringLiteral(
                            "Ohne Compositor auf diesem Desktop bleibt das Fenster undurchsichtig.");
              return switchTile(QCoreApplication::translate("AppTiles", "Durchscheinendes Fenster"),
                                description, orDefaults(settings).translucent, [bloc](bool value) {
                                    AppSettingsChanges changes;
                                    changes.translucent = value;
                                    store(bloc, changes);
                                });
          }) {}

// Toggles transcript post-processing. Its description is a fixed string that is not passed through
// translate.
TranscriptPostProcessingToggleTile::TranscriptPostProcessingToggleTile(QWidget* parent)
    : AppSettingsBuilder(
          parent,
          [bloc = AppSettingsBloc::of(parent)](QWidget*,
                                               const std::optional<AppSettings>& settings) -> QWidget* {
              return switchTile(
                  QCoreApplication::translate("AppTiles", "Transkript Post-Processing"),
                  QStringLiteral(
                      "Automatisches Prozessieren von Ausdrücken wie \"neue Zeile\" oder \"Punkt\" in das "
                      "entsprechende Zeichen."),
                  orDefaults(settings).enablePostProcessing, [bloc](bool value) {
                      AppSettingsChanges changes;
                      changes.enablePostProcessing = value;
                      store(bloc, changes);
                  });
          }) {}

} // namespace talvo
