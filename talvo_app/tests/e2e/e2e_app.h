#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace talvo::e2e {

// One showing node of the running program's accessibility tree, as a screen reader finds it.
struct Element {
    // From its role: button (a push button), switch (a check box or switch), radio (one of several
    // choices), field (a one-line text field), editor (a multi-line one), label, row (a row of a list that
    // can be seen: the text it shows), list; any other role by its AT-SPI name.
    QString kind;
    QString text; // its accessible name: a button's label or tooltip, a tile's title, a field's label
    QRect rect;   // screen coordinates; a row's is the part its list shows
    bool enabled = true;
    std::optional<bool> checked; // a switch's value; whether a choice is the chosen one
    int rows = -1;               // how many rows a list holds

    // Whether it is of `kind`: empty matches everything, "button" every control that is pressed (push
    // buttons, switches and choices).
    bool is(const QString& kind) const;
};

// The real talvo_app under the test display, as a person would use it: its own temporary HOME and XDG
// directories, the test keyring (the session's D-Bus), PulseAudio and the local server of the test
// services. It is driven with X input (xdotool) and screenshots go to $TALVO_ARTIFACTS/e2e-<name>-*.png.
// Where the controls are comes from its accessibility tree over AT-SPI (atspi_screen.py), which Qt
// exposes when QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set in the program's environment.
class E2eApp {
public:
    using Timeout = std::chrono::milliseconds;
    static constexpr Timeout kDefaultTimeout{20000};

    // Why the end-to-end tests cannot run here (no display, no local server, no program), or nothing.
    static std::optional<QString> skipReason();

    explicit E2eApp(QString name);
    ~E2eApp();

    // Before start: the server choice and settings records the program finds on its first start.
    void chooseServer(const QString& apiUrl);
    // Before start: one of the built-in server presets, by its key.
    void choosePreset(const QString& serverKey);
    // Before start: the desktop's default web browser in this HOME is `command` followed by the URL.
    void useBrowser(const QStringList& command);
    void storeSettings(const QJsonObject& appSettings);
    // Before start: runs a copy of the program from a folder of its own, without the native plugin
    // library that lies beside the built one.
    void withoutPlugin() { withoutPlugin_ = true; }
    // A whole settings record as a first start has it, but opaque: a translucent window shows black on
    // a display without a compositor, which makes screenshots unreadable.
    static QJsonObject firstStartSettings();
    // Before start: removes the session a previous test left in the keyring.
    static void forgetStoredSession();

    // start() again after stop() is a restart with the same home (and the session in the keyring).
    bool start();
    void stop();
    bool running() const;
    qint64 processId() const { return process_.processId(); }

    QList<Element> elements() const;
    // The control of `kind` named `text`; of several, the one painted on top (a modal's over its page).
    std::optional<Element> find(const QString& text, const QString& kind = {}) const;
    bool waitFor(const QString& text, const QString& kind = {}, Timeout timeout = kDefaultTimeout) const;
    // The texts shown inside the tile titled `title` other than its title (its value, its subtitle).
    QStringList tileTexts(const QString& title) const;
    bool waitForTileText(const QString& title, const QString& text, Timeout timeout = kDefaultTimeout) const;
    bool waitUntilGone(const QString& text, const QString& kind = {}, Timeout timeout = kDefaultTimeout) const;
    // Turns the mouse wheel over the window until the control lies inside it (long pages scroll).
    bool reveal(const QString& text, const QString& kind = {});
    // The window's place on the screen in Qt's pixels.
    QRect windowRect() const;
    // The window's size in Qt's pixels.
    QSize windowSize() const;
    // Waits for the window to have the size the window utilities give a logical size on this display
    // (their DPI rule: 450 x 600 logical is 392 x 523 pixels at 100 dpi).
    bool waitForWindowSize(QSize logical, Timeout timeout = kDefaultTimeout) const;
    static QSize pixelsFor(QSize logical);

    // X input: a left click in the middle of the control, typing into the focused field, one key.
    bool click(const QString& text, const QString& kind = {});
    bool clickAt(QPoint point);
    // Gives the program's window the keyboard focus, as a window manager does on a click into it; the
    // test display has none, so after another program had the focus the program stays inactive otherwise.
    bool activate();
    // Moves the pointer over the middle of the control (hover pop-ups) without clicking.
    bool hover(const QString& text, const QString& kind = {});
    bool typeText(const QString& text);
    bool key(const QString& keysym);

    // The average brightness (0 dark to 255 light) of the window as the display shows it.
    double brightness() const;

    // Saves $TALVO_ARTIFACTS/e2e-<name>-<step>.png of the program's window; returns its path.
    QString screenshot(const QString& step) const;

    QString home() const { return home_.path(); }
    QString output() const;

private:
    struct Screen {
        QRect window;
        QList<Element> elements;
    };
    // What the program shows now (nothing while it is not yet on the accessibility bus), or nothing
    // when it could not be read whole.
    std::optional<Screen> screen() const;
    static std::optional<Element> findIn(const QList<Element>& all, const QString& text, const QString& kind);
    void stopReader() const;
    bool x(const QStringList& arguments) const;
    bool grabWindow(const QString& path) const;
    bool poll(const std::function<bool()>& predicate, Timeout timeout) const;
    QString configFile() const;

    QString name_;
    QTemporaryDir home_;
    QString browser_;
    bool withoutPlugin_ = false;
    QProcess process_;
    mutable QString output_;
    // The accessibility reader of the running program, started on the first look at its screen.
    mutable std::unique_ptr<QProcess> reader_;
};

} // namespace talvo::e2e
