/*
 * Wraps the platform's window utilities and remembers the window's geometry per view. A resize to
 * a view's designed size switches the view and sets size limits. It then restores that view's
 * stored placement, fitted to the current screens, or falls back to the platform's resize. Moves
 * and resizes caught by the event filter are held in latest_. They are written 400 ms after they
 * stop, or at once on quit, close, view change and destruction.
 */
#include "talvo_app/desktop/window_memory.h"

#include "talvo_app/desktop/window_placement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace talvo {
namespace {
// The primary screen comes first, so placeOnScreens falls back to it when the remembered screen is
// gone.
QList<ScreenArea> screenAreas() {
    QList<ScreenArea> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) {
        areas.append({primary->name(), primary->availableGeometry()});
    }
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            areas.append({screen->name(), screen->availableGeometry()});
        }
    }
    return areas;
}
} // namespace

WindowMemory::WindowMemory(std::shared_ptr<DesktopWindowUtils> platform, QWidget* window)
    : platform_(std::move(platform)), window_(window) {
    debounce_.setSingleShot(true);
    debounce_.setInterval(400);
    connect(&debounce_, &QTimer::timeout, this, &WindowMemory::remember);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowMemory::remember);
    window_->installEventFilter(this);
}

WindowMemory::~WindowMemory() {
    remember();
}

// Stopping the timer and clearing latest_ means one placement is never stored twice.
void WindowMemory::remember() {
    debounce_.stop();
    if (latest_) {
        DesktopPreferences::instance().setPlacement(view_, *std::exchange(latest_, std::nullopt));
    }
}

bool WindowMemory::eventFilter(QObject* watched, QEvent* event) {
    const bool changed = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    // Nothing is recorded before the first resize sets a view, or while the window is hidden or
    // minimized. A minimized geometry therefore never replaces the last real one.
    if (watched == window_ && changed && viewKnown_ && window_->isVisible() && !window_->isMinimized()) {
        const QScreen* screen = window_->screen();
        latest_ = WindowPlacement{window_->geometry(), screen ? screen->name() : QString()};
        debounce_.start();
    }
    return QObject::eventFilter(watched, event);
}

QCoro::Task<> WindowMemory::resize(double height, double width) {
    // Example: width 320.4 and height 119.6 round to 320 x 120 and give the compact view; any
    // other size gives expanded.
    const WindowView view =
        QSize(qRound(width), qRound(height)) == kCompactSize ? WindowView::compact : WindowView::expanded;
    // Asking for the current view again leaves the window alone, so the user's own size is not
    // undone.
    if (viewKnown_ && view == view_) {
        co_return;
    }
    // Stores the pending placement before view_ changes; afterwards it would be saved under the
    // new view.
    remember();
    view_ = view;
    viewKnown_ = true;
    // The designed size as the platform gives it (on Windows scaled by its own rule): the first start and
    // every later one open a view at the same size.
    const QSize designed = platform_->windowSize(height, width);
    if (window_) {
        // The expanded view may grow by its edges, never below its designed size; the compact one keeps its
        // size.
        window_->setMinimumSize(view == WindowView::expanded ? designed : QSize(0, 0));
        window_->setMaximumSize(view == WindowView::expanded ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)
                                                             : designed);
    }
    const std::optional<WindowPlacement> remembered = DesktopPreferences::instance().placement(view);
    if (!remembered || !window_) {
        co_await platform_->resize(height, width);
        co_return;
    }
    WindowPlacement wanted = *remembered;
    if (view == WindowView::compact) {
        // The compact view keeps only its remembered position and always opens at the designed
        // size.
        wanted.geometry.setSize(designed);
    }
    window_->setGeometry(placeOnScreens(wanted, screenAreas()));
}

QCoro::Task<> WindowMemory::initialize() {
    return platform_->initialize();
}
QCoro::Task<> WindowMemory::setWindowFloating(bool floating) {
    return platform_->setWindowFloating(floating);
}
QCoro::Task<> WindowMemory::setBrightness(Brightness brightness) {
    return platform_->setBrightness(brightness);
}
QCoro::Task<> WindowMemory::enableWindowDrag() {
    return platform_->enableWindowDrag();
}
QCoro::Task<> WindowMemory::minimize() {
    return platform_->minimize();
}
QCoro::Task<> WindowMemory::close() {
    remember();
    return platform_->close();
}

} // namespace talvo
