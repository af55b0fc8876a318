#pragma once

class QWindow;

namespace talvo {

// Restores the window if minimised, raises it and asks for the keyboard focus.
// Window managers with focus-stealing prevention may only mark it as wanting attention.
void bringToFront(QWindow* window);

} // namespace talvo
