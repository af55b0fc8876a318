/*
 * Reads and writes machine-local desktop choices through a default-constructed QSettings on every
 * call, so nothing is cached in the object and the storage location follows the application's
 * identity. The setters for background running and the recording indicator emit changed(); the
 * one-time notice flag and the window placements do not.
 */
#include "talvo_app/desktop/desktop_preferences.h"

#include <QSettings>

namespace talvo {
namespace {
const QString kRunInBackground = QStringLiteral("desktop/runInBackground");
const QString kRecordingIndicator = QStringLiteral("desktop/recordingIndicator");
const QString kBackgroundNoticeShown = QStringLiteral("desktop/backgroundNoticeShown");

// Each view gets its own settings group, holding the keys "geometry" and "screen".
QString placementKey(WindowView view) {
    return view == WindowView::compact ? QStringLiteral("window/compact") : QStringLiteral("window/expanded");
}
} // namespace

DesktopPreferences& DesktopPreferences::instance() {
    // Allocated once and never deleted, so it is not destroyed at exit.
    static DesktopPreferences* preferences = new DesktopPreferences; // lives as long as the process
    return *preferences;
}

bool DesktopPreferences::runInBackground() const {
    // When nothing is stored, the defaults are: background running on, indicator on, notice not
    // yet shown.
    return QSettings().value(kRunInBackground, true).toBool();
}

void DesktopPreferences::setRunInBackground(bool on) {
    QSettings().setValue(kRunInBackground, on);
    emit changed();
}

bool DesktopPreferences::showRecordingIndicator() const {
    return QSettings().value(kRecordingIndicator, true).toBool();
}

void DesktopPreferences::setShowRecordingIndicator(bool on) {
    QSettings().setValue(kRecordingIndicator, on);
    emit changed();
}

bool DesktopPreferences::backgroundNoticeShown() const {
    return QSettings().value(kBackgroundNoticeShown, false).toBool();
}

void DesktopPreferences::setBackgroundNoticeShown() {
    QSettings().setValue(kBackgroundNoticeShown, true);
}

std::optional<WindowPlacement> DesktopPreferences::placement(WindowView view) const {
    QSettings settings;
    settings.beginGroup(placementKey(view));
    const QRect geometry = settings.value(QStringLiteral("geometry")).toRect();
    // A missing key converts to an empty QRect, which is invalid, so nothing stored yields
    // nullopt; a stored zero-size rectangle also counts as none.
    if (!geometry.isValid()) {
        return std::nullopt;
    }
    return WindowPlacement{geometry, settings.value(QStringLiteral("screen")).toString()};
}

void DesktopPreferences::setPlacement(WindowView view, const WindowPlacement& placement) {
    QSettings settings;
    settings.beginGroup(placementKey(view));
    settings.setValue(QStringLiteral("geometry"), placement.geometry);
    settings.setValue(QStringLiteral("screen"), placement.screenName);
}

} // namespace talvo
