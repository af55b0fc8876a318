#include "talvo_app/blocs/hotkey/hotkey_focus_handled.h"

#include "talvo_app/utils/key_events.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace talvo {

HotkeyFocusHandled::HotkeyFocusHandled(std::shared_ptr<HotkeyStatusController> controller, QWidget* child,
                                       QWidget* parent)
    : QWidget(parent), controller(std::move(controller)) {
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child) layout->addWidget(child);
}

HotkeyFocusHandled::~HotkeyFocusHandled() {
    if (watchedWindow) watchedWindow->removeEventFilter(this);
}

void HotkeyFocusHandled::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    watchWindow();
    // Take the focus on start unless a control of the window already has it.
    if (!window()->focusWidget()) setFocus(Qt::OtherFocusReason);
}

// The window (not a widget) sees a key event before the focused control does, whatever has the focus.
void HotkeyFocusHandled::watchWindow() {
    QWindow* handle = window()->windowHandle();
    if (handle == watchedWindow) return;
    if (watchedWindow) watchedWindow->removeEventFilter(this);
    watchedWindow = handle;
    if (handle) handle->installEventFilter(this);
}

bool HotkeyFocusHandled::eventFilter(QObject* watched, QEvent* event) {
    if (watched != watchedWindow || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) {
        return QWidget::eventFilter(watched, event);
    }
    const auto keyEvent = appKeyEventFromQt(*static_cast<QKeyEvent*>(event));
    if (!keyEvent) return false;
    const bool handled = controller->handleAppKeyEvent(*keyEvent);
    // Without a hotkey the controller claims every key; the window would then take no typing at all.
    return handled && controller->hotkey().value().has_value();
}

} // namespace talvo
