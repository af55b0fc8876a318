#pragma once

#include "talvo_app/desktop/desktop_preferences.h"

#include <QList>
#include <QRect>
#include <QString>

namespace talvo {

// A screen as far as placing a window goes: its name and the area windows may use.
struct ScreenArea {
    QString name;
    QRect available;
};

// Where a remembered window goes now: on its own screen when that is still there, otherwise on the first
// (primary) screen; always fully visible, shrunk only when it is larger than the screen.
QRect placeOnScreens(const WindowPlacement& remembered, const QList<ScreenArea>& screens);

} // namespace talvo
