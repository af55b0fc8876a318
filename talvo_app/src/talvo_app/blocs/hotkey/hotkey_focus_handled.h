#pragma once

#include "hotkey_api/hotkey_status_controller.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace talvo {

// Holds the signed-in application's root view and lets the hotkey work while our own window has the
// focus: every key event of the window reaches the hotkey controller before the focused control, and the
// keys that belong to the hotkey stop there.
class HotkeyFocusHandled : public QWidget {
public:
    HotkeyFocusHandled(std::shared_ptr<HotkeyStatusController> controller, QWidget* child, QWidget* parent = nullptr);
    ~HotkeyFocusHandled() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void watchWindow();

    std::shared_ptr<HotkeyStatusController> controller;
    QPointer<QWindow> watchedWindow;
};

} // namespace talvo
