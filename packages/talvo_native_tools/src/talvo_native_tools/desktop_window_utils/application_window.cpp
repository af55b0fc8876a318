/*
 * Finds the window the application runs in, and for calls made before that window exists, polls
 * for it on a timer without blocking the event loop.
 */
#include "talvo_native_tools/desktop_window_utils/application_window.h"

#include "orvel_utils/utils/log.h"

#include <QApplication>
#include <QCoroTimer>
#include <QWidget>

namespace talvo {
namespace {
constexpr std::chrono::milliseconds kWindowPoll{20};
} // namespace

QWidget* applicationWindow() {
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    QWidget* found = nullptr;
    // Only visible, plain top-level windows count, so dialogs, tool windows and hidden widgets are
    // skipped.
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        if (candidate->isVisible() && candidate->windowType() == Qt::Window) {
            if (found) {
                return nullptr; // more than one: none of them is "the" window
            }
            found = candidate;
        }
    }
    return found;
}

QCoro::Task<QWidget*> awaitApplicationWindow(const char* noWindowLine) {
    QWidget* window = applicationWindow();
    // The first check happens before any sleep, so an existing window returns at once. Otherwise
    // it is looked up every 20 ms, at most 250 times within the 5000 ms limit.
    for (auto waited = std::chrono::milliseconds(0); !window && waited < kApplicationWindowWait;
         waited += kWindowPoll) {
        co_await QCoro::sleepFor(kWindowPoll);
        window = applicationWindow();
    }
    if (!window) {
        orvel::logLine(QStringLiteral("No active window found."));
        orvel::logLine(QString::fromLatin1(noWindowLine));
    }
    co_return window;
}

} // namespace talvo
