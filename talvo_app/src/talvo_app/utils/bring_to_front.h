#pragma once

class QWidget;

namespace talvo {

// Brings the widget's top-level window back: restored if minimised, shown, raised and asked for the
// keyboard focus. Window managers with focus-stealing prevention may only mark it as wanting attention.
void bringToFront(QWidget* widget);

} // namespace talvo
