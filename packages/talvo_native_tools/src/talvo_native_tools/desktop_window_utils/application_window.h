#pragma once

#include <QCoro/QCoroTask>

#include <chrono>

class QWidget;

namespace talvo {

// How long a window call made before the window exists waits for it.
inline constexpr std::chrono::milliseconds kApplicationWindowWait{5000};

// The application's window: the active top-level window, else its one visible main window (the system
// activates a window only a moment after it is shown, and start-up calls come before that).
QWidget* applicationWindow();

// Waits (up to kApplicationWindowWait) for the application's window, so that a call made before the
// window is shown applies to it once it is. A window that never comes is logged as "No active window
// found." followed by noWindowLine, and gives nullptr.
QCoro::Task<QWidget*> awaitApplicationWindow(const char* noWindowLine);

} // namespace talvo
