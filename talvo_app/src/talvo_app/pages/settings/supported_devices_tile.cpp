/*
 * Shows whether a supported dictation device is connected. The tile is rebuilt each time the
 * connected-devices subject emits a new map. The builder takes the first connected supported
 * device from the map and shows either a green chip with its name or a grey muted-microphone icon.
 */
#include "talvo_app/pages/settings/supported_devices_tile.h"

#include "talvo_app/blocs/hid/hid_bloc.h"

#include "orvel_components/base/buttons/tappable_chip.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"

#include <QCoreApplication>

namespace talvo {
SupportedDevicesTile::SupportedDevicesTile(orvel::DataSubject<QMap<QString, bool>>& connectedDevices, QWidget* parent)
    : orvel::DataSubjectBuilder<QMap<QString, bool>>(
          connectedDevices,
          [](QWidget*, const QMap<QString, bool>& connected) -> QWidget* {
              // When no supported device is connected this is empty. That single test decides both
              // the subtitle and the trailing widget.
              const auto device = firstConnectedSupportedDevice(connected);
              orvel::TileOptions options;
              options.title = QCoreApplication::translate("SupportedDevicesTile", "Diktiergerät");
              options.subtitle =
                  device ? QCoreApplication::translate("SupportedDevicesTile", "Bereit zum Diktieren")
                         : QCoreApplication::translate("SupportedDevicesTile",
                                                       "Kein unterstütztes Diktiergerät erkannt");
              if (device) {
                  // `_DeviceSupportedChip`
                  QColor green = orvel::standardGreen();
                  // With a quarter opacity, the chip is filled with a light tint of the standard
                  // green rather than the solid colour.
                  green.setAlphaF(0.25f);
                  // An empty device name falls back to "Mikrofon", so the chip never shows an
                  // empty label.
                  const QString name = device->name.isEmpty()
                                           ? QCoreApplication::translate("SupportedDevicesTile", "Mikrofon")
                                           : device->name;
                  // No tap handler is passed, which matches the tile having no action.
                  auto chip = new orvel::TappableChip(name, QStringLiteral("check"), nullptr, green);
                  chip->setAccessibleName(name);
                  options.trailing = chip;
              } else {
                  auto icon = new orvel::IconView(QStringLiteral("mic_off"), 22);
                  icon->setColor(QColor(0xFF9E9E9E));
                  icon->setAccessibleName(QStringLiteral("mic_off"));
                  options.trailing = icon;
              }
              return new orvel::Tile(std::move(options));
          },
          parent) {}

} // namespace talvo
