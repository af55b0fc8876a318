#include "talvo_app/utils/bring_to_front.h"

#include <QWindow>

namespace talvo {

void bringToFront(QWindow* window) {
    if (!window) return;
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->raise();
    window->requestActivate();
}

} // namespace talvo
