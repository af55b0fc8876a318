#include "talvo_app/desktop/desktop_tray.h"

#include <QCoreApplication>

namespace talvo {

DesktopTray::DesktopTray(TrayCommands commands, QObject* parent)
    : QObject(parent), commands_(std::move(commands)) {
    dictation_ =
        menu_.addAction(QCoreApplication::translate("DesktopTray", "Diktat starten"), this, [this] { commands_.toggleDictation(); });
    menu_.addAction(QCoreApplication::translate("DesktopTray", "Fenster anzeigen"), this, [this] { commands_.showWindow(); });
    history_ = menu_.addAction(QCoreApplication::translate("DesktopTray", "Historie"), this, [this] { commands_.showHistory(); });
    settings_ = menu_.addAction(QCoreApplication::translate("DesktopTray", "Einstellungen"), this, [this] { commands_.showSettings(); });
    menu_.addSeparator();
    menu_.addAction(QCoreApplication::translate("DesktopTray", "Beenden"), this, [this] { commands_.quit(); });
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this, &DesktopTray::onActivated);
    setSignedIn(false);
    setState(TrayState::idle);
    icon_.show();
}

void DesktopTray::setState(TrayState state) {
    state_ = state;
    icon_.setIcon(trayIcon(state));
    icon_.setToolTip(trayToolTip(state));
    dictation_->setText(state == TrayState::recording ? QCoreApplication::translate("DesktopTray", "Diktat beenden")
                                                      : QCoreApplication::translate("DesktopTray", "Diktat starten"));
}

void DesktopTray::setSignedIn(bool signedIn) {
    dictation_->setEnabled(signedIn);
    history_->setEnabled(signedIn);
    settings_->setEnabled(signedIn);
}

void DesktopTray::showNotice(const QString& title, const QString& text) {
    icon_.showMessage(title, text, icon_.icon(), 10000);
}

void DesktopTray::onActivated(QSystemTrayIcon::ActivationReason reason) {
    // A double click also delivers its first click as a trigger: toggling on both would undo it.
    if (reason == QSystemTrayIcon::Trigger) {
        commands_.toggleWindow();
    }
}

} // namespace talvo
