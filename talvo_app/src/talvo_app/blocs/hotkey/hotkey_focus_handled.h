#pragma once

#include "hotkey_api/hotkey_status_controller.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace talvo {

// Holds the signed-in application's root view and lets the hotkey work while our own window has the
// focus: every key event of the window reaches the hotkey controller before the focused control. A key
// stops there only when it completes the hotkey or is pressed while the whole hotkey is held, and so
// does its release; every other key (a lone K of Ctrl+K, the Ctrl before it) types as usual.
class HotkeyFocusHandled : public QWidget {
public:
    HotkeyFocusHandled(std::shared_ptr<HotkeyStatusController> controller, QWidget* child, QWidget* parent = nullptr);
    ~HotkeyFocusHandled() override;

    // While one of these lives (a screen that captures a new hotkey), every key goes to the focused
    // control and the hotkey is not fed from our window.
    class StandAside {
    public:
        StandAside();
        ~StandAside();
        StandAside(const StandAside&) = delete;
        StandAside& operator=(const StandAside&) = delete;

        // Whether a capture screen is open: the global hotkey starts no dictation meanwhile either.
        static bool active();
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void watchWindow();
    bool consumes(const AppKeyEvent& event);

    std::shared_ptr<HotkeyStatusController> controller;
    QPointer<QWindow> watchedWindow;
    // Keys whose press was consumed: their repeats and their release are consumed too.
    QSet<PhysicalKey> swallowed;
};

} // namespace talvo
