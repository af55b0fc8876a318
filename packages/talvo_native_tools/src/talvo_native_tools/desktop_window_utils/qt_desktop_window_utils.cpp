/*
 * Runs the window operations of the Linux back end on a Qt widget. Each operation first awaits the
 * application window, passing it a line that names the operation, and does nothing when the result
 * is null. Flag changes go through setLiveWindowFlag so the native window is not re-created. The
 * dark or light frame is set only when the build has XCB and the program runs on the xcb platform,
 * by writing an X11 property on the window. Dragging, minimizing and closing are handed to Qt's
 * own window calls.
 */
#include "talvo_native_tools/desktop_window_utils/qt_desktop_window_utils.h"

#include "talvo_native_tools/desktop_window_utils/application_window.h"

#include "orvel_utils/utils/log.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#if defined(TALVO_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace talvo {
namespace {
// Changes one flag on the live platform window; QWidget::setWindowFlags would re-create (and so hide
// and show) the window.
void setLiveWindowFlag(QWidget* window, Qt::WindowType flag, bool on) {
    // overrideWindowFlags only updates the widget's stored flags, and setFlags on the handle
    // pushes them to the existing platform window. Without a handle, only the widget's flags
    // change.
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(flag, on);
    window->overrideWindowFlags(flags);
    // The handle is null while the widget has no native window yet.
    if (QWindow* handle = window->windowHandle()) {
        handle->setFlags(flags);
    }
}

#if defined(TALVO_HAVE_XCB)
void setGtkThemeVariant(QWidget* window, const QByteArray& variant) {
    // Under any platform other than X11, or without a connection, the theme hint is skipped
    // without a log line.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    // The only_if_exists argument is 0, so the atom is created if the server lacks it. A failed
    // request gives XCB_ATOM_NONE. free(nullptr) is harmless, so the reply is freed on both paths.
    auto intern = [connection](const char* name) {
        const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
        free(reply);
        return atom;
    };
    const xcb_atom_t property = intern("_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = intern("UTF8_STRING");
    // The format is 8 and the length is a byte count, so "dark" writes 4 bytes. REPLACE overwrites
    // any earlier variant. winId() makes the widget native if it is not already.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), property, utf8, 8,
                        static_cast<uint32_t>(variant.size()), variant.constData());
    // Without the flush, the request could stay in the client buffer until some later X11 traffic.
    xcb_flush(connection);
}
#endif
} // namespace

QCoro::Task<> QtDesktopWindowUtils::initialize() {
    // The caption goes away by making the window frameless.
    if (QWidget* window = co_await awaitApplicationWindow("No active window found to initialize.")) {
        setLiveWindowFlag(window, Qt::FramelessWindowHint, true);
    }
    co_return;
}

// The parameters are height then width, but QWidget::resize takes width then height.
QCoro::Task<> QtDesktopWindowUtils::resize(double height, double width) {
    QWidget* window = co_await awaitApplicationWindow("No active window found to resize.");
    if (!window) {
        co_return;
    }
    // Logical lengths are Qt's device-independent pixels: the platform's scaling (the device pixel ratio)
    // already applies, so the window opens at its designed size. The DPI / 110 rule is the Win32 back end's.
    window->resize(qRound(width), qRound(height));
    co_return;
}

QCoro::Task<> QtDesktopWindowUtils::setWindowFloating(bool floating) {
    // The line is logged before the wait, so it also appears when no window turns up.
    orvel::logLine(QStringLiteral("Set Floating: ") + (floating ? QStringLiteral("true") : QStringLiteral("false")));
    if (QWidget* window = co_await awaitApplicationWindow("No active window found to set floating state.")) {
        setLiveWindowFlag(window, Qt::WindowStaysOnTopHint, floating);
    }
    co_return;
}

QCoro::Task<> QtDesktopWindowUtils::setBrightness(Brightness brightness) {
    QWidget* window = co_await awaitApplicationWindow("No active window found to set brightness.");
    if (!window) {
        co_return;
    }
#if defined(TALVO_HAVE_XCB)
    // A build with XCB can still run under another Qt platform, such as Wayland, so the platform
    // is checked at run time.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        setGtkThemeVariant(window, brightness == Brightness::dark ? QByteArrayLiteral("dark") : QByteArrayLiteral("light"));
    }
#else
    Q_UNUSED(brightness)
#endif
    co_return;
}

QCoro::Task<> QtDesktopWindowUtils::enableWindowDrag() {
    if (QWidget* window = co_await awaitApplicationWindow("No active window found to drag.")) {
        if (QWindow* handle = window->windowHandle()) {
            // The move is handed to the window system, which follows the pointer. A widget without
            // a native handle gets no move.
            handle->startSystemMove();
        }
    }
    co_return;
}

QCoro::Task<> QtDesktopWindowUtils::minimize() {
    if (QWidget* window = co_await awaitApplicationWindow("No active window found to minimize.")) {
        window->showMinimized();
    }
    co_return;
}

QCoro::Task<> QtDesktopWindowUtils::close() {
    if (QWidget* window = co_await awaitApplicationWindow("No active window found to close.")) {
        // Posted like WM_CLOSE: the caller's operation completes before the window goes.
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    }
    co_return;
}

} // namespace talvo
