#pragma once

#include <QIcon>
#include <QPixmap>

namespace talvo {

// The logo drawn from its SVG at `size` x `size` device pixels (sharp at every size, unlike a scaled PNG).
QPixmap renderLogo(int size);
// The window and taskbar icon: the logo at the sizes desktops ask for.
QIcon windowIcon();

} // namespace talvo
