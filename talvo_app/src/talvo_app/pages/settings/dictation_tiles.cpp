/*
 * Builds the dictation tiles for paste mode, language mode and microphone, plus the microphone
 * modal. The two settings tiles are AppSettingsBuilders that rebuild from the current settings
 * record, falling back to defaults when none is loaded, and turn a pick into an AppSettingsChanges
 * that carries just that field. The microphone tile rebuilds whenever the device list or the
 * selected id changes. A tap opens openInputDeviceModal, which starts a reload, preselects the
 * stored device and stores a pick only when it differs from that preselection.
 */
#include "talvo_app/pages/settings/dictation_tiles.h"

#include "talvo_app/pages/settings/select_choice.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/localizations/components_localizations.h"
#include "orvel_utils/async/fire_and_forget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace talvo {
namespace {

// Until a settings record is loaded, the tiles show the default values.
const AppSettings& orDefaults(const std::optional<AppSettings>& settings) {
    return settings ? *settings : AppSettings::defaults();
}

// Each of the four enum values has its own text; the empty string after the switch is reached only
// for a value outside those cases.
QString autoPasteText(AutoPasteType type) {
    switch (type) {
    case AutoPasteType::cursorViaClipboard:
        return QCoreApplication::translate("DictationTiles", "Aktueller Cursor (mittels Zwischenablage)");
    case AutoPasteType::clipboard:
        return QCoreApplication::translate("DictationTiles", "Zwischenablage");
    case AutoPasteType::none:
        return QCoreApplication::translate("DictationTiles", "Keines");
    case AutoPasteType::cursorLegacy:
        return QCoreApplication::translate("DictationTiles", "Aktueller Cursor (Legacy)");
    }
    return {};
}

QString languageText(LanguageMode mode) {
    // Any mode other than german is shown as "Alle Sprachen".
    return mode == LanguageMode::german ? QCoreApplication::translate("DictationTiles", "Deutsch")
                                        : QCoreApplication::translate("DictationTiles", "Alle Sprachen");
}

// The value of these tiles is long: at most 100 wide, centred, wrapped.
QWidget* narrowValue(const QString& text) {
    auto label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(15);
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setMaximumWidth(100);
    // The accessible name repeats the value, so a screen reader announces the setting rather than
    // just the tile title.
    label->setAccessibleName(text);
    return label;
}

orvel::Tile* arrowTile(const QString& title, const QString& subtitle, const QString& value, std::function<void()> onTap) {
    orvel::TileOptions options;
    options.title = title;
    options.subtitle = subtitle;
    options.trailing = narrowValue(value);
    options.showArrow = true;
    options.onTap = std::move(onTap);
    return new orvel::Tile(std::move(options));
}

} // namespace

// The bloc is looked up once from the parent and captured. Each rebuild receives fresh settings,
// and the tap lambda captures `current` by value, so the modal preselects the value the tile is
// showing.
AutoPasteTypeToggleTile::AutoPasteTypeToggleTile(QWidget* parent)
    : AppSettingsBuilder(parent, [bloc = AppSettingsBloc::of(parent)](QWidget* context, const std::optional<AppSettings>& settings) -> QWidget* {
          const AutoPasteType current = orDefaults(settings).autoPasteType;
          return arrowTile(
              QCoreApplication::translate("DictationTiles", "Automatisches Einfügen"), QString(),
              autoPasteText(current), [context, bloc, current] {
                  // The order of this list is the order of the entries in the chooser.
                  const QList<ChoiceItem<AutoPasteType>> items{
                      {AutoPasteType::cursorViaClipboard, autoPasteText(AutoPasteType::cursorViaClipboard),
                       QCoreApplication::translate("DictationTiles",
                                                   "Fügt den Text an der aktuellen Cursorposition ein, indem "
                                                   "er zuerst in die Zwischenablage "
                                                   "kopiert wird. (Standard)")},
                      {AutoPasteType::clipboard, autoPasteText(AutoPasteType::clipboard),
                       QCoreApplication::translate("DictationTiles",
                                                   "Fügt den Text in die Zwischenablage ein.")},
                      {AutoPasteType::none, autoPasteText(AutoPasteType::none),
                       QCoreApplication::translate("DictationTiles", "Kein automatisches Einfügen.")},
                      {AutoPasteType::cursorLegacy, autoPasteText(AutoPasteType::cursorLegacy),
                       QCoreApplication::translate("DictationTiles",
                                                   "Fügt den Text Buchstabe für Buchstabe an der aktuellen "
                                                   "Cursorposition ein. (Legacy-Methode)")},
                  };
                  // Turns the picked value into a change that carries only autoPasteType.
                  std::function<AppSettingsChanges(AutoPasteType)> toChanges = [](AutoPasteType type) {
                      AppSettingsChanges changes;
                      changes.autoPasteType = type;
                      return changes;
                  };
                  // The chooser opens over the top-level window and is not awaited, so the tap
                  // handler returns at once while the modal runs.
                  orvel::fireAndForget(chooseAndStore<AutoPasteType>(
                      context->window(), bloc,
                      QCoreApplication::translate("DictationTiles", "Einfügemodus auswählen"), items, current,
                      toChanges));
              });
      }) {}

LanguageModeToggleTile::LanguageModeToggleTile(QWidget* parent)
    : AppSettingsBuilder(
          parent,
          [bloc = AppSettingsBloc::of(parent)](QWidget* context,
                                               const std::optional<AppSettings>& settings) -> QWidget* {
              // Unlike the paste tile, this one hands the whole tile and chooser to choiceTile
              // instead of building an arrow tile itself.
              const QList<ChoiceItem<LanguageMode>> items{
                  {LanguageMode::all, languageText(LanguageMode::all),
                   QCoreApplication::translate("DictationTiles",
                                               "Alle Sprachen sind aktiviert. Dies kann zu schlechteren "
                                               "Transkriptionen, insbesondere bei "
                                               "kurzen Aufnahmen, führen.")},
                  {LanguageMode::german, languageText(LanguageMode::german),
                   QCoreApplication::translate("DictationTiles",
                                               "Nur Deutsch ist aktiviert. Dadurch werden bessere "
                                               "Transkriptionsergebnisse erzielt.")},
              };
              std::function<AppSettingsChanges(LanguageMode)> toChanges = [](LanguageMode mode) {
                  AppSettingsChanges changes;
                  changes.languageMode = mode;
                  return changes;
              };
              return choiceTile<LanguageMode>(
                  context, bloc, QCoreApplication::translate("DictationTiles", "Sprachmodus"),
                  orDefaults(settings).languageMode, items,
                  QCoreApplication::translate("DictationTiles", "Sprachmodus auswählen"), toChanges);
          }) {}

QString InputDeviceToggleTile::valueText(const QList<InputDevice>& devices, const std::optional<QString>& selectedId) {
    // Example: with devices {id "a", label "Mic A"}, a selected id of "a" gives "Mic A"; an id of
    // "b" that is not in the list, or no id at all, gives "Standard".
    if (selectedId) {
        for (const InputDevice& device : devices) {
            if (device.id == *selectedId) {
                return device.label;
            }
        }
    }
    return QCoreApplication::translate("DictationTiles", "Standard");
}

// Both subject pointers in the source are dereferenced here, so they must be non-null when the
// tile is built.
InputDeviceToggleTile::InputDeviceToggleTile(InputDeviceSource source, QWidget* parent)
    : orvel::CombinedDataSubjectBuilder<QList<InputDevice>, std::optional<QString>>(
          *source.inputDevices, *source.selectedInputDeviceId,
          [source, bloc = AppSettingsBloc::of(parent)](QWidget* context, const QList<InputDevice>& devices,
                                                       const std::optional<QString>& selectedId) -> QWidget* {
              return arrowTile(
                  QCoreApplication::translate("DictationTiles", "Mikrofon"),
                  QCoreApplication::translate("DictationTiles", "Ihr aktuell ausgewähltes Mikrofon"),
                  valueText(devices, selectedId), [context, bloc, source] {
                      orvel::fireAndForget(openInputDeviceModal(context->window(), bloc, source));
                  });
          },
          parent) {}

QCoro::Task<> openInputDeviceModal(QWidget* position, std::shared_ptr<AppSettingsBloc> settingsBloc,
                                   InputDeviceSource source) {
    // The guard follows the anchor widget and is what the extra row uses to look up localized
    // texts.
    QPointer<QWidget> guard(position);
    // The reload is not awaited. The modal streams the device subject, so devices show up as the
    // reload fills it.
    orvel::fireAndForget(source.reloadInputDevices());
    std::optional<InputDevice> preselected;
    // Preselection uses the inputDeviceId from the stored settings, matched against the list as it
    // is before the reload finishes. A stored id that is missing from that list leaves nothing
    // preselected.
    const std::optional<AppSettings>& settings = settingsBloc->appSettings().value();
    if (settings && settings->inputDeviceId) {
        for (const InputDevice& device : source.inputDevices->value()) {
            if (device.id == *settings->inputDeviceId) {
                preselected = device;
                break;
            }
        }
    }
    orvel::SelectModal<InputDevice>::ItemBuilder builder =
        [](const InputDevice& device, bool, const QList<InputDevice>& selected, std::function<void()> onTap) {
            // An entry is marked as chosen when the modal's current selection contains that
            // device.
            return buildSelectItemTile(device.label, QString(), selected.contains(device), std::move(onTap));
        };
    // The extra row offers reset and refresh below the list, right-aligned by the leading stretch.
    std::function<QWidget*(const orvel::ModalCloser&)> extra = [settingsBloc, source, guard](const orvel::ModalCloser& close) {
        const auto& texts = orvel::ComponentsLocalizations::of(guard);
        auto row = new QWidget;
        auto layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(1);
        // Reset stores an inputDeviceId change that carries no value, without awaiting it, and
        // closes the modal with an empty QVariant.
        layout->addWidget(new orvel::Button(texts.reset, [settingsBloc, close] {
            AppSettingsChanges changes;
            changes.inputDeviceId = orvel::SelectedValue<QString>();
            orvel::fireAndForget(storeSettingsChanges(settingsBloc, changes));
            close(QVariant());
        }, orvel::ButtonType::outline, QStringLiteral("restore")));
        // Refresh starts another reload and leaves the modal open; new devices arrive through the
        // streamed subject.
        layout->addWidget(new orvel::Button(texts.refresh, [source] { orvel::fireAndForget(source.reloadInputDevices()); },
                                            orvel::ButtonType::outline, QStringLiteral("refresh")));
        return row;
    };
    const std::optional<InputDevice> chosen =
        co_await orvel::SelectModal<InputDevice>::stream(position, builder, *source.inputDevices, preselected, extra);
    // Dismissing the modal, or picking the device that was already preselected, stores nothing.
    if (chosen && chosen != preselected) {
        AppSettingsChanges changes;
        changes.inputDeviceId = orvel::SelectedValue<QString>(chosen->id);
        co_await storeSettingsChanges(settingsBloc, changes);
    }
}

} // namespace talvo
