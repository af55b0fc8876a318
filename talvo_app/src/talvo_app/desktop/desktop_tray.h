#pragma once

#include "talvo_app/desktop/tray_state.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

namespace talvo {

// What the tray's menu and a click on the icon do; the presence fills them in.
struct TrayCommands {
    std::function<void()> toggleDictation;
    std::function<void()> toggleWindow;
    std::function<void()> showWindow;
    std::function<void()> showHistory;
    std::function<void()> showSettings;
    std::function<void()> quit;
};

// The tray icon with its state and its menu. Only built where the desktop has a tray.
class DesktopTray : public QObject {
public:
    explicit DesktopTray(TrayCommands commands, QObject* parent = nullptr);

    void setState(TrayState state);
    TrayState state() const { return state_; }
    // Without a signed-in user there is nothing to dictate into and no history to show.
    void setSignedIn(bool signedIn);
    void showNotice(const QString& title, const QString& text);

    QSystemTrayIcon* icon() { return &icon_; }
    QMenu* menu() { return &menu_; }
    QAction* dictationAction() const { return dictation_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void retranslate();

    TrayCommands commands_;
    QMenu menu_;
    QSystemTrayIcon icon_;
    QAction* dictation_ = nullptr;
    QAction* history_ = nullptr;
    QAction* settings_ = nullptr;
    QAction* showWindow_ = nullptr;
    QAction* quit_ = nullptr;
    TrayState state_ = TrayState::idle;
};

} // namespace talvo
