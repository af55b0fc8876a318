/*
 * Builds the "Desktop" settings section from three switches whose state lives in machine-local
 * preferences or in the autostart entry rather than in the settings record. preferenceTile turns a
 * read/write pair into a SwitchTile that, after each write, reads the stored value back and shows
 * that, so the switch reflects what was actually kept. AutostartTile puts an error label under its
 * switch; the label appears when Autostart::setEnabled throws and hides again after a successful
 * change. desktopTiles returns the two preference switches and the autostart tile in display
 * order.
 */
#include "talvo_app/pages/settings/desktop_tiles.h"

#include "talvo_app/desktop/autostart.h"
#include "talvo_app/desktop/desktop_preferences.h"
#include "talvo_app/pages/settings/app_tiles.h"

#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/themes/app_theme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace talvo {
namespace {
// A switch over a value kept outside the settings record: after each change it shows what was stored.
orvel::SwitchTile* preferenceTile(const QString& title, const QString& description,
                                  std::function<bool()> read, std::function<void(bool)> write) {
    // The tile's callback needs the tile itself, which does not exist yet when the lambda is
    // built. A shared QPointer, filled in after construction, bridges that gap and turns null if
    // the tile is destroyed, so the callback then only writes.
    auto shown = std::make_shared<QPointer<orvel::SwitchTile>>();
    auto tile = new orvel::SwitchTile(title, description, read(), [shown, read, write](bool on) {
        write(on);
        // Reading back after write means a write that leaves the stored value unchanged flips the
        // switch back to the old state.
        if (*shown) {
            (*shown)->setValue(read());
        }
    });
    *shown = tile;
    useGreyDescription(tile);
    return tile;
}

QString backgroundDescription() {
    // The tray check runs once, when the tiles are built, so the description does not follow later
    // changes in tray availability.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return QCoreApplication::translate("DesktopTiles",
                                           "Dieser Desktop hat keinen Infobereich: Schließen beendet Talvo.");
    }
    return QCoreApplication::translate(
        "DesktopTiles", "Schließen blendet das Fenster aus; Tastenkürzel und SpeechMike diktieren weiter.");
}
} // namespace

AutostartTile::AutostartTile(QWidget* parent) : QWidget(parent) {
    // Zero margins and spacing let the switch and the error line sit flush as one tile.
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The label is created before the switch because the write callback already refers to it.
    error_ = new QLabel;
    error_->setWordWrap(true);
    error_->setContentsMargins(16, 0, 16, 8);
    error_->setObjectName(QStringLiteral("autostartError"));
    error_->hide();
    // The switch shows what is on the disk, also after a failure.
    auto tile = preferenceTile(
        QCoreApplication::translate("DesktopTiles", "Beim Anmelden starten"),
        QCoreApplication::translate("DesktopTiles",
                                    "Talvo startet mit der Sitzung, ohne Fenster, im Infobereich."),
        &Autostart::enabled, [this](bool on) {
            try {
                // Failure arrives as a thrown AutostartError; a success hides any message left
                // from an earlier failure.
                Autostart::setEnabled(on);
                error_->hide();
            } catch (const AutostartError& error) {
                error_->setText(QString::fromStdString(error.what()));
                QPalette palette = error_->palette();
                // The destructive colour is taken from the theme each time an error is shown.
                palette.setColor(QPalette::WindowText, orvel::AppTheme::of(this).palette.destructive);
                error_->setPalette(palette);
                error_->show();
            }
        });
    column->addWidget(tile);
    column->addWidget(error_);
}

QString AutostartTile::errorText() const {
    // Returns an empty string while the label is hidden, so text left from an earlier failure is
    // not reported after a later success.
    return error_->isVisible() ? error_->text() : QString();
}

QList<QWidget*> desktopTiles(QWidget* context) {
    Q_UNUSED(context)
    DesktopPreferences* preferences = &DesktopPreferences::instance();
    return {
        preferenceTile(
            QCoreApplication::translate("DesktopTiles", "Beim Schließen im Hintergrund weiterlaufen"),
            backgroundDescription(), [preferences] { return preferences->runInBackground(); },
            [preferences](bool on) { preferences->setRunInBackground(on); }),
        preferenceTile(
            QCoreApplication::translate("DesktopTiles", "Aufnahmeanzeige"),
            QCoreApplication::translate(
                "DesktopTiles",
                "Ein kleiner Streifen unten auf dem Bildschirm zeigt laufende Aufnahmen, solange "
                "das Fenster nicht im Vordergrund ist."),
            [preferences] { return preferences->showRecordingIndicator(); },
            [preferences](bool on) { preferences->setShowRecordingIndicator(on); }),
        new AutostartTile,
    };
}

} // namespace talvo
