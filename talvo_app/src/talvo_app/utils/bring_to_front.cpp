#include "talvo_app/utils/bring_to_front.h"

#include <QWidget>

namespace talvo {

void bringToFront(QWidget* widget) {
    if (!widget) return;
    QWidget* window = widget->window();
    // Through the widget, not its QWindow: without a window manager that reports the change back, the
    // widget would go on believing it is minimised.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace talvo
