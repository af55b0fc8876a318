/*
 * Drives the desktop around the program under test: a second program's window whose text is read
 * back from a file, raw key presses and releases through XTest, the PulseAudio pipe microphone fed
 * with synthesised speech, and the X clipboard through xclip. Helper tools (xdotool, import,
 * xclip) run synchronously with timeouts. Waits go through runUntil, so the Qt event loop keeps
 * turning while the tests poll. dictateWithRecordButton chains these steps and fails at the first
 * one that fails.
 */
#include "e2e_desktop.h"
#include "e2e_app.h"

#include "audio_test_support.h"
#include "orvel_testing/event_loop.h"

#include <QElapsedTimer>
#include <QFile>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace talvo::e2e {

using namespace std::chrono;

namespace {

// Waits up to 10 s; success needs a normal exit with code 0. Output is read even on failure.
bool xdotool(const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    const bool ok = tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (output) {
        *output = tool.readAllStandardOutput();
    }
    return ok;
}

// The predicate never becomes true, so this spins the event loop for the whole duration instead of
// blocking the thread.
void pause(milliseconds duration) { orvel::testing::runUntil([] { return false; }, duration); }

bool sendKey(const QString& keysym, bool down) {
    // One connection for the whole run: the X server forgets a connection's held keys when it closes.
    static Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    // An unknown name gives NoSymbol, and a symbol with no key in the current keyboard map gives
    // code 0; both return false without sending anything.
    const KeySym sym = XStringToKeysym(keysym.toLatin1().constData());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) {
        return false;
    }
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    // Waits until the server has handled the fake event, so the key is down or up when the caller
    // continues.
    XSync(display, False);
    return true;
}

} // namespace

// Keeps stderr out of the stdout line that start() reads as the window id.
TextTargetWindow::TextTargetWindow() { process_.setProcessChannelMode(QProcess::SeparateChannels); }

TextTargetWindow::~TextTargetWindow() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

bool TextTargetWindow::start() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process_.setProcessEnvironment(environment);
    process_.start(QStringLiteral(TALVO_TEXT_TARGET_PATH), {dir_.filePath(QStringLiteral("text.txt"))});
    if (!process_.waitForStarted(10000)) {
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // The target prints its window id as its first line. This waits up to 10 s and stops early if
    // the program exits.
    while (!process_.canReadLine() && timer.elapsed() < 10000 && process_.state() == QProcess::Running) {
        process_.waitForReadyRead(200);
    }
    // With no line, readLine gives an empty string, which converts to 0, so start() fails. A line
    // "12582919" gives 12582919.
    windowId_ = process_.readLine().trimmed().toULong();
    return windowId_ != 0;
}

bool TextTargetWindow::focus() {
    const QString id = QString::number(windowId_);
    QElapsedTimer timer;
    timer.start();
    // The window may not be mapped yet right after it was shown; focusing an unmapped window fails.
    while (timer.elapsed() < 10000) {
        QByteArray focused;
        // Succeeds only once X names this same window, compared as decimal text, as the focused
        // one.
        if (xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id}) &&
            xdotool({QStringLiteral("getwindowfocus")}, &focused) && focused.trimmed() == id.toLatin1()) {
            // Let the program take the focus in before keys arrive.
            pause(milliseconds(300));
            return true;
        }
        pause(milliseconds(200));
    }
    return false;
}

QString TextTargetWindow::text() const {
    QFile file(dir_.filePath(QStringLiteral("text.txt")));
    // A missing or unreadable file reads as empty text, so waitForText keeps polling until the
    // file appears.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool TextTargetWindow::waitForText(const QString& expected, milliseconds timeout) const {
    QElapsedTimer timer;
    timer.start();
    // The whole text must match exactly; it is re-read every 100 ms.
    while (text() != expected) {
        if (timer.elapsed() > timeout.count()) {
            return false;
        }
        pause(milliseconds(100));
    }
    return true;
}

void TextTargetWindow::screenshot(const QString& name) const {
    const QString artifacts = qEnvironmentVariable("TALVO_ARTIFACTS");
    // Without TALVO_ARTIFACTS no picture is taken; import's result is not checked.
    if (artifacts.isEmpty()) {
        return;
    }
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(windowId_),
                                            artifacts + QStringLiteral("/e2e-") + name + QStringLiteral(".png")});
    import.waitForFinished(15000);
}

bool pressKey(const QString& keysym) { return sendKey(keysym, true); }
bool releaseKey(const QString& keysym) { return sendKey(keysym, false); }

bool speakIntoMicrophone(const QByteArray& pcm) {
    const QString fifo = testing::pipeMicFifo();
    // An empty path means there is no pipe source, so this fails before any waiting.
    if (fifo.isEmpty()) {
        return false;
    }
    // The stream is already open (and resumed by now) once the program shows that it records; a moment
    // more for the resume to reach the sound server, the phrase starts with silence anyway.
    pause(milliseconds(200));
    // 100 ms of sound every 50 ms: twice real time.
    testing::PipeFeeder feeder(fifo, pcm, 3200, milliseconds(50));
    feeder.start();
    // The feeder gets 30 s to hand over all of `pcm`.
    if (!orvel::testing::runUntil([&] { return feeder.done(); }, seconds(30))) {
        return false;
    }
    // Half a second after the last chunk lets the source pass the remaining sound on.
    pause(milliseconds(500));
    return true;
}

QString clipboardText() {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    // An xclip that does not finish within 10 s is killed, and an empty string is returned, the
    // same as an empty clipboard.
    if (!xclip.waitForFinished(10000)) {
        xclip.kill();
        xclip.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

bool dictateWithRecordButton(E2eApp& app, const QString& phrase) {
    // The record button's accessible name switches between these two labels while it records.
    const QString start = QStringLiteral("Aufnahme starten"), stop = QStringLiteral("Aufnahme stoppen");
    const QString button = QStringLiteral("button");
    // Short-circuits: the stop button is clicked only after the whole phrase was fed, and success
    // needs the start label back within 10 s.
    return app.waitFor(start, button) && app.click(start, button) && app.waitFor(stop, button, seconds(10)) &&
           speakIntoMicrophone(testing::spokenPcm(phrase)) && app.click(stop, button) &&
           app.waitFor(start, button, seconds(10));
}

} // namespace talvo::e2e
