/*
 * Builds the tray icon and its context menu and keeps them in step with a TrayState and the
 * signed-in flag. Every action only calls the matching TrayCommands function, so the tray holds no
 * logic of its own. setState swaps the icon, tooltip and dictation label, and a LanguageChange
 * seen on the menu redoes all texts.
 */
#include "talvo_app/desktop/desktop_tray.h"

#include <QCoreApplication>
#include <QEvent>

namespace talvo {

DesktopTray::DesktopTray(TrayCommands commands, QObject* parent)
    : QObject(parent), commands_(std::move(commands)) {
    // Actions start without text; retranslate, reached through setState in the constructor, fills
    // them in.
    dictation_ = menu_.addAction(QString(), this, [this] { commands_.toggleDictation(); });
    showWindow_ = menu_.addAction(QString(), this, [this] { commands_.showWindow(); });
    history_ = menu_.addAction(QString(), this, [this] { commands_.showHistory(); });
    settings_ = menu_.addAction(QString(), this, [this] { commands_.showSettings(); });
    menu_.addSeparator();
    quit_ = menu_.addAction(QString(), this, [this] { commands_.quit(); });
    // The menu lives as long as the program: it follows a change of the interface language.
    menu_.installEventFilter(this);
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this, &DesktopTray::onActivated);
    // The tray starts signed out and idle: dictation, history and settings stay disabled until a
    // user is reported, while the window and quit actions remain usable.
    setSignedIn(false);
    setState(TrayState::idle);
    icon_.show();
}

void DesktopTray::setState(TrayState state) {
    state_ = state;
    icon_.setIcon(trayIcon(state));
    icon_.setToolTip(trayToolTip(state));
    // The dictation label depends on the state, so it is rewritten on every state change.
    retranslate();
}

void DesktopTray::retranslate() {
    // Only recording reads as "stop"; idle and transcribing both offer "start".
    dictation_->setText(state_ == TrayState::recording
                            ? QCoreApplication::translate("DesktopTray", "Diktat beenden")
                            : QCoreApplication::translate("DesktopTray", "Diktat starten"));
    showWindow_->setText(QCoreApplication::translate("DesktopTray", "Fenster anzeigen"));
    history_->setText(QCoreApplication::translate("DesktopTray", "Historie"));
    settings_->setText(QCoreApplication::translate("DesktopTray", "Einstellungen"));
    quit_->setText(QCoreApplication::translate("DesktopTray", "Beenden"));
}

bool DesktopTray::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &menu_ && event->type() == QEvent::LanguageChange) {
        retranslate();
        icon_.setToolTip(trayToolTip(state_));
    }
    return QObject::eventFilter(watched, event);
}

void DesktopTray::setSignedIn(bool signedIn) {
    dictation_->setEnabled(signedIn);
    history_->setEnabled(signedIn);
    settings_->setEnabled(signedIn);
}

void DesktopTray::showNotice(const QString& title, const QString& text) {
    // Shown with the current state's icon for 10000 ms.
    icon_.showMessage(title, text, icon_.icon(), 10000);
}

void DesktopTray::onActivated(QSystemTrayIcon::ActivationReason reason) {
    // A double click also delivers its first click as a trigger: toggling on both would undo it.
    if (reason == QSystemTrayIcon::Trigger) {
        // Other reasons, including a double click, are ignored here; the menu opens through
        // setContextMenu.
        commands_.toggleWindow();
    }
}

} // namespace talvo
