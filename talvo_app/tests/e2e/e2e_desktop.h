#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <chrono>

namespace talvo::e2e {

// The rest of the desktop around the program under test: another program with a text field, the keyboard,
// the microphone and the clipboard, as a person at the machine would use them.

// Another program's window (talvo_e2e_text_target) with one multi-line text field; what it holds is read
// from the file it keeps up to date.
class TextTargetWindow {
public:
    TextTargetWindow();
    ~TextTargetWindow();

    // Starts the program and waits until its window is shown.
    bool start();
    // Gives its window the keyboard focus (as a click into it would) and waits until X reports it.
    bool focus();
    QString text() const;
    bool waitForText(const QString& expected, std::chrono::milliseconds timeout) const;
    unsigned long windowId() const { return windowId_; }
    // Saves $TALVO_ARTIFACTS/e2e-<name>.png of its window.
    void screenshot(const QString& name) const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    unsigned long windowId_ = 0;
};

// Presses or releases the key of `keysym` (e.g. "Super_R") through XTest by its own key code only:
// xdotool sends a second key along with some right-hand modifiers.
bool pressKey(const QString& keysym);
bool releaseKey(const QString& keysym);

// Speaks into the test microphone (the PulseAudio pipe source): waits until a program records from it,
// then feeds `pcm` at twice real time and waits until the source has had time to deliver it.
bool speakIntoMicrophone(const QByteArray& pcm);

// The text of the X clipboard, as another program would paste it.
QString clipboardText();

class E2eApp;
// One take with the program's on-screen record button: start, speak `phrase` (synthesised), stop.
bool dictateWithRecordButton(E2eApp& app, const QString& phrase);

} // namespace talvo::e2e
