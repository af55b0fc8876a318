// A tiny program around SingleInstance for the tests, which start it as separate processes. It prints
// "primary" or "secondary" when the claim is decided, then, as the primary, "activated <n> front=<0|1>"
// for every later start (front=1: its main window came back from minimised and has the focus).
#include "talvo_app/utils/bring_to_front.h"
#include "talvo_app/utils/single_instance.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
void say(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    talvo::SingleInstance instance;
    if (instance.claim() == talvo::SingleInstance::Role::secondary) {
        say("secondary");
        return 0;
    }

    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("main"));
    mainWindow.resize(200, 100);
    mainWindow.show();
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    mainWindow.setWindowState(Qt::WindowMinimized);

    int activations = 0;
    instance.setActivationHandler([&] {
        ++activations;
        talvo::bringToFront(&mainWindow);
        // Report after the window system has answered, then step aside again for the next start.
        QTimer::singleShot(200, &mainWindow, [&] {
            const bool front = !(mainWindow.windowState() & Qt::WindowMinimized) &&
                               QGuiApplication::focusWindow() == mainWindow.windowHandle();
            say("activated " + QByteArray::number(activations) + " front=" + (front ? "1" : "0"));
            mainWindow.setWindowState(Qt::WindowMinimized);
            other.activateWindow();
        });
    });
    say("primary");
    return app.exec();
}
