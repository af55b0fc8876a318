#include "talvo_app/blocs/hotkey/hotkey_focus_handled.h"

#include "talvo_app/utils/key_events.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace talvo {
namespace {
// All on the UI thread: the capture screens and the filter live there.
int& standingAside() {
    static int count = 0;
    return count;
}
} // namespace

HotkeyFocusHandled::StandAside::StandAside() {
    ++standingAside();
}
HotkeyFocusHandled::StandAside::~StandAside() {
    --standingAside();
}
bool HotkeyFocusHandled::StandAside::active() {
    return standingAside() > 0;
}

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
    if (StandAside::active())
        return false;
    const auto keyEvent = appKeyEventFromQt(*static_cast<QKeyEvent*>(event));
    if (!keyEvent) return false;
    return consumes(*keyEvent);
}

bool HotkeyFocusHandled::consumes(const AppKeyEvent& event) {
    const bool belongs = controller->handleAppKeyEvent(event);
    // Without a hotkey the controller claims every key; the window would then take no typing at all.
    if (!belongs || !controller->hotkey().value().has_value())
        return false;
    switch (event.kind) {
    case AppKeyEventKind::keyDown:
        if (controller->status().value() != HotkeyStatusType::pressed)
            return false;
        swallowed.insert(event.key);
        return true;
    case AppKeyEventKind::keyRepeat:
        return swallowed.contains(event.key);
    case AppKeyEventKind::keyUp:
        return swallowed.remove(event.key);
    }
    return false;
}

} // namespace talvo
