/*
 * Runs a tint2 panel as an XEmbed tray host for tests, starting openbox first when no window
 * manager owns the WM_S selection, since tint2 needs one. Each check of selection ownership opens
 * its own X display connection and closes it again. start writes a tint2rc into the temporary
 * folder, launches the panel and waits up to ten seconds for the tray selection; every false
 * return leaves its reason in error_. stop, also run by the destructor, ends the panel and then
 * the window manager.
 */
#include "tray_host.h"

#include "orvel_testing/event_loop.h"

#include <QFile>
#include <QStandardPaths>

#include <X11/Xlib.h>

namespace talvo::testing {

namespace {
// The selection name carries the default screen number, e.g. "_NET_SYSTEM_TRAY_S" on screen 0
// becomes "_NET_SYSTEM_TRAY_S0"; with no display at all the answer is false.
bool selectionOwned(const QByteArray& prefix) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    const QByteArray name = prefix + QByteArray::number(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.constData(), False);
    const bool owned = XGetSelectionOwner(display, selection) != None;
    XCloseDisplay(display);
    return owned;
}

// Asks politely first and kills only after five seconds; a process that never ran returns at once,
// so stop can run twice or before start.
void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
} // namespace

bool TrayHost::trayOwned() {
    return selectionOwned("_NET_SYSTEM_TRAY_S");
}

// ICCCM window managers own WM_S<screen>.
bool TrayHost::windowManagerRuns() {
    return selectionOwned("WM_S");
}

TrayHost::~TrayHost() {
    stop();
}

bool TrayHost::start() {
    // tint2 is looked up on PATH; when missing, start fails with an error instead of a test
    // hanging.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tint2"));
    if (program.isEmpty()) {
        error_ = QStringLiteral("tint2 is missing (scripts/debian-packages.txt installs it)");
        return false;
    }
    // tint2 starts its tray only under a window manager.
    if (!windowManagerRuns()) {
        // openbox is needed only when no window manager already owns WM_S.
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty()) {
            error_ = QStringLiteral("openbox is missing (scripts/debian-packages.txt installs it)");
            return false;
        }
        // openbox's error output is passed through to the test's own stderr.
        windowManager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        windowManager_.start(openbox, {QStringLiteral("--sm-disable")});
        // waitForStarted only proves the process launched; the poll waits until openbox actually
        // owns WM_S.
        if (!windowManager_.waitForStarted(5000) ||
            !orvel::testing::runUntil([] { return windowManagerRuns(); }, std::chrono::seconds(10))) {
            error_ = QStringLiteral("openbox did not start");
            return false;
        }
    }
    // A panel with nothing but the tray, in the top left corner.
    const QString config = dir_.filePath(QStringLiteral("tint2rc"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = file.errorString();
        return false;
    }
    // The panel is 160 by 40 in the top left corner, the same rectangle TrayHost::panelArea
    // returns for screenshots.
    file.write("panel_items = S\npanel_size = 160 40\npanel_position = top left horizontal\n"
               "systray_padding = 4 4 4\nsystray_icon_size = 32\n");
    file.close();
    // Merged channels let the failure message at 650 include everything tint2 printed.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(program, {QStringLiteral("-c"), config});
    if (!process_.waitForStarted(5000)) {
        error_ = process_.errorString();
        return false;
    }
    // The tray exists only once tint2 owns the tray selection, which happens some time after the
    // process starts.
    if (!orvel::testing::runUntil([] { return trayOwned(); }, std::chrono::seconds(10))) {
        error_ = QStringLiteral("the tray host did not take the tray selection: ") +
                 QString::fromUtf8(process_.readAll());
        return false;
    }
    return true;
}

void TrayHost::stop() {
    // The panel is stopped before the window manager it runs under.
    stopProcess(process_);
    stopProcess(windowManager_);
}

} // namespace talvo::testing
