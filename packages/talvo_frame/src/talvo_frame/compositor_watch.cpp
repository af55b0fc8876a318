/*
 * Tracks whether a compositing manager is running: on X11 it checks for an owner of the per-screen
 * compositing selection, and on any other platform or build it reports true. The singleton takes
 * the state once at construction, then polls on a timer and emits changed only when the answer
 * flips.
 */
#include "talvo_frame/compositor_watch.h"

#include <QGuiApplication>

#if defined(TALVO_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace talvo {
namespace {
#if defined(TALVO_HAVE_XCB)
// Interns the selection atom for the screen and asks for its owner; a failed reply at either step
// counts as no compositor.
bool x11Compositing(xcb_connection_t* connection, int screen) {
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()),
        nullptr);
    if (!atom) {
        return false;
    }
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    free(owner);
    free(atom);
    return owned;
}
#endif

bool compositing() {
#if defined(TALVO_HAVE_XCB)
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 && x11->connection()) {
            // ":0.1" names screen 1; Qt opens the display's default screen.
            const QByteArray display = qgetenv("DISPLAY");
            const int dot = display.lastIndexOf('.');
            // The screen is the number after the last dot, but only when that dot comes after the
            // last colon, so a dot in a host name is ignored: ":0.1" gives 1, while "host.lan:0"
            // and ":0" give 0.
            const int screen = dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
            return x11Compositing(x11->connection(), screen);
        }
    }
#endif
    return true;
}
} // namespace

CompositorWatch& CompositorWatch::instance() {
    static CompositorWatch* watch = new CompositorWatch; // as long as the process
    return *watch;
}

CompositorWatch::CompositorWatch() {
    active_ = compositing();
    poll_.setInterval(2000);
    // Checks every 2000 ms; because refresh emits only on a change, listeners are not woken on
    // each tick.
    connect(&poll_, &QTimer::timeout, this, &CompositorWatch::refresh);
    poll_.start();
}

void CompositorWatch::refresh() {
    const bool now = compositing();
    if (now != active_) {
        active_ = now;
        emit changed(now);
    }
}

} // namespace talvo
