/*
 * Runs the built Talvo program in a home of its own and lets tests see and use it only as an
 * assistive technology would. Before start, the server choice and the app settings are written
 * into the config file under that home as compact JSON strings in QSettings. start then launches
 * the program with HOME and the XDG paths pointing there and accessibility forced on. Readings go
 * through a long-lived Python reader spoken to over stdin and stdout, one JSON line per "screen"
 * request, mapped to a small set of element kinds. find, waitFor, click and reveal build on those
 * readings, and input goes through xdotool at an element's centre in screen pixels.
 */
#include "e2e_app.h"

#include "orvel_testing/event_loop.h"
#include "orvel_utils/store/key_value_store/secure_key_value_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

namespace talvo::e2e {

// Each check names the first missing prerequisite, from the display to the AT-SPI bindings.
// nullopt means the end-to-end tests can run.
std::optional<QString> E2eApp::skipReason() {
    if (qEnvironmentVariable("DISPLAY").isEmpty()) {
        return QStringLiteral("no DISPLAY (scripts/test starts Xvfb)");
    }
    if (qEnvironmentVariable("TALVO_LOCAL_SERVER_URL").isEmpty()) {
        return QStringLiteral("TALVO_LOCAL_SERVER_URL is not set (scripts/test starts the local server)");
    }
    if (!QFile::exists(QStringLiteral(TALVO_APP_PATH))) {
        return QStringLiteral("talvo_app is not built");
    }
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        return QStringLiteral("xdotool is not installed");
    }
    if (QProcess::execute(
            QStringLiteral(TALVO_E2E_PYTHON),
            {QStringLiteral("-c"), QStringLiteral("import gi; gi.require_version('Atspi', '2.0')")}) != 0) {
        return QStringLiteral("the AT-SPI bindings for " TALVO_E2E_PYTHON
                              " are not installed (python3-pyatspi)");
    }
    return std::nullopt;
}

// home_ stands for the program's HOME. The three directories are made here so the XDG variables
// set in start point at existing paths.
E2eApp::E2eApp(QString name) : name_(std::move(name)) {
    QDir(home_.path()).mkpath(QStringLiteral(".config"));
    QDir(home_.path()).mkpath(QStringLiteral(".local/share"));
    QDir(home_.path()).mkpath(QStringLiteral(".cache"));
}

// Stopping first collects the last output, so the log written to TALVO_ARTIFACTS holds the whole
// run, restarts included.
E2eApp::~E2eApp() {
    stop();
    const QString artifacts = qEnvironmentVariable("TALVO_ARTIFACTS");
    if (!artifacts.isEmpty()) {
        QFile log(artifacts + QStringLiteral("/e2e-") + name_ + QStringLiteral(".log"));
        if (log.open(QIODevice::WriteOnly)) {
            log.write(output().toUtf8());
        }
    }
}

// The program keeps its preferences with QSettings under organisation and application "Talvo".
QString E2eApp::configFile() const { return home_.filePath(QStringLiteral(".config/Talvo/Talvo.conf")); }

// Must be called before start for the program to find the choice on launch. The value is the JSON
// text under one key, not a nested settings group.
void E2eApp::chooseServer(const QString& apiUrl) {
    QSettings settings(configFile(), QSettings::IniFormat);
    const QJsonObject choice{{QStringLiteral("serverKey"), QStringLiteral("custom")},
                             {QStringLiteral("customApiUrl"), apiUrl}};
    settings.setValue(QStringLiteral("talvo_app_server_config_v1.server_config"),
                      QString::fromUtf8(QJsonDocument(choice).toJson(QJsonDocument::Compact)));
}

void E2eApp::choosePreset(const QString& serverKey) {
    QSettings settings(configFile(), QSettings::IniFormat);
    // A preset is chosen by its key alone, with customApiUrl stored as JSON null.
    const QJsonObject choice{{QStringLiteral("serverKey"), serverKey}, {QStringLiteral("customApiUrl"), QJsonValue()}};
    settings.setValue(QStringLiteral("talvo_app_server_config_v1.server_config"),
                      QString::fromUtf8(QJsonDocument(choice).toJson(QJsonDocument::Compact)));
}

// URLs are opened through xdg-open, which asks the desktop's MIME defaults of this HOME for the http handler.
void E2eApp::useBrowser(const QStringList& command) {
    // Plain words: both the desktop file's Exec line and $BROWSER are split at spaces.
    const QString line = command.join(QLatin1Char(' '));
    // Writes a desktop entry that claims http and https, then a mimeapps.list naming it the
    // default. An existing mimeapps.list in this home is overwritten whole.
    QDir(home_.path()).mkpath(QStringLiteral(".local/share/applications"));
    QFile desktop(home_.filePath(QStringLiteral(".local/share/applications/talvo-e2e-browser.desktop")));
    if (desktop.open(QIODevice::WriteOnly)) {
        desktop.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Test browser\nExec=%1 %u\n"
                                     "MimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n")
                          .arg(line)
                          .toUtf8());
    }
    QFile defaults(home_.filePath(QStringLiteral(".config/mimeapps.list")));
    if (defaults.open(QIODevice::WriteOnly)) {
        defaults.write("[Default Applications]\nx-scheme-handler/http=talvo-e2e-browser.desktop\n"
                       "x-scheme-handler/https=talvo-e2e-browser.desktop\ntext/html=talvo-e2e-browser.desktop\n");
    }
    // Kept so that start also hands the command over as $BROWSER.
    browser_ = line;
}

void E2eApp::storeSettings(const QJsonObject& appSettings) {
    QSettings settings(configFile(), QSettings::IniFormat);
    // Replaces the whole stored settings object. Keys left out of appSettings are not merged in
    // from an earlier call.
    settings.setValue(QStringLiteral("talvo_app_settings_v1.app_settings"),
                      QString::fromUtf8(QJsonDocument(appSettings).toJson(QJsonDocument::Compact)));
}

// The settings a fresh install holds, with accepted_app_terms false. This leaves the terms screen
// for acceptTermsThroughScreens to get past.
QJsonObject E2eApp::firstStartSettings() {
    return {{QStringLiteral("theme_mode"), QStringLiteral("light")},
            {QStringLiteral("locale"), QStringLiteral("system")},
            {QStringLiteral("home_page_type"), QStringLiteral("expanded")},
            {QStringLiteral("auto_paste_type"), QStringLiteral("cursorViaClipboard")},
            {QStringLiteral("language_mode"), QStringLiteral("all")},
            {QStringLiteral("floating"), false},
            {QStringLiteral("translucent"), false},
            {QStringLiteral("hotkeys"), QJsonArray{8589934855LL}},
            {QStringLiteral("input_device_id"), QJsonValue()},
            {QStringLiteral("enable_post_processing"), true},
            {QStringLiteral("accepted_app_terms"), false}};
}

void E2eApp::forgetStoredSession() {
    orvel::SecureKeyValueStore store(QStringLiteral("talvo_app_credentials_v1"));
    // Blocks until the stored session is removed, so it is gone before the next start.
    orvel::testing::await(store.removeValue(QStringLiteral("talvo_auth_session")));
}

bool E2eApp::start() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home_.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home_.filePath(QStringLiteral("Documents")));
    // Qt joins the accessibility bus only when asked or when a screen reader runs.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Without an inherited scale factor, window sizes follow the display's own ratio, which
    // pixelsFor relies on.
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    if (!browser_.isEmpty()) {
        // A desktop-neutral xdg-open falls back to $BROWSER when the MIME defaults give nothing.
        environment.insert(QStringLiteral("BROWSER"), browser_);
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        environment.remove(QStringLiteral("DESKTOP_SESSION"));
    }
    process_.setProcessEnvironment(environment);
    // Merged channels let output() hold stdout and stderr as one text in the order they arrived.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setWorkingDirectory(home_.path());
    // A restart must not find the controls of the previous run.
    stopReader();
    QString program = QStringLiteral(TALVO_APP_PATH);
    // withoutPlugin_ runs a copy placed in the test home with only the audio module beside it.
    // Other files that sit next to the built program are not next to the copy.
    if (withoutPlugin_) {
        // The program with its audio module, without the plugin library.
        const QString alone = home_.filePath(QStringLiteral("program-alone/talvo_app"));
        const QString audioModule =
            QFileInfo(program).dir().filePath(QStringLiteral("talvo_audio_backend.so"));
        const QString audioModuleAlone =
            QFileInfo(alone).dir().filePath(QStringLiteral("talvo_audio_backend.so"));
        // The copy is made once per home and reused by later starts. A failed directory or copy
        // makes start return false.
        if (!QFileInfo::exists(alone) &&
            !(QDir().mkpath(QFileInfo(alone).path()) && QFile::copy(program, alone) &&
              QFile::copy(audioModule, audioModuleAlone))) {
            return false;
        }
        program = alone;
    }
    process_.start(program, {});
    // True once the process has started, within ten seconds. It does not wait for a window.
    return process_.waitForStarted(10000);
}

void E2eApp::stop() {
    stopReader();
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    // terminate asks the program to exit. If it has not finished after five seconds, it is killed.
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    output(); // kept across a restart
}

bool E2eApp::running() const { return process_.state() == QProcess::Running; }

QString E2eApp::output() const {
    // Drains what the process has written so far into output_, which keeps growing across
    // restarts. Reading changes the QProcess inside a const method, hence the const_cast.
    output_ += QString::fromUtf8(const_cast<QProcess&>(process_).readAll());
    return output_;
}

// "button" also matches switches and radios, since all three are pressed. An empty kind matches
// any element.
bool Element::is(const QString& wanted) const {
    if (wanted == QStringLiteral("button")) {
        return kind == QStringLiteral("button") || kind == QStringLiteral("switch") ||
               kind == QStringLiteral("radio");
    }
    return wanted.isEmpty() || kind == wanted;
}

namespace {
// Maps AT-SPI role names to the kinds the tests ask for, and an unlisted role passes through under
// its own name. For example, role "text" with multiLine true becomes "field" and then "editor".
QString kindOf(const QString& role, bool multiLine) {
    static const QHash<QString, QString> kinds{
        {QStringLiteral("push button"), QStringLiteral("button")},
        {QStringLiteral("check box"), QStringLiteral("switch")},
        {QStringLiteral("toggle button"), QStringLiteral("switch")},
        {QStringLiteral("switch"), QStringLiteral("switch")},
        {QStringLiteral("radio button"), QStringLiteral("radio")},
        {QStringLiteral("text"), QStringLiteral("field")},
        {QStringLiteral("entry"), QStringLiteral("field")},
        {QStringLiteral("password text"), QStringLiteral("field")},
        {QStringLiteral("label"), QStringLiteral("label")},
        {QStringLiteral("static"), QStringLiteral("label")},
        {QStringLiteral("list item"), QStringLiteral("row")},
        {QStringLiteral("table cell"), QStringLiteral("row")},
        {QStringLiteral("list"), QStringLiteral("list")},
        {QStringLiteral("table"), QStringLiteral("list")},
    };
    const QString kind = kinds.value(role, role);
    return kind == QStringLiteral("field") && multiLine ? QStringLiteral("editor") : kind;
}

QRect rectOf(const QJsonObject& o) {
    // Missing coordinates read as 0, so an element without them gets an empty rectangle at the
    // origin.
    return {o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
            o.value(QStringLiteral("w")).toInt(), o.value(QStringLiteral("h")).toInt()};
}
} // namespace

// Closing the reader's stdin lets it end by itself, with kill as the fallback after five seconds.
// screen() calls this from const methods, so reader_ has to be changeable there.
void E2eApp::stopReader() const {
    if (!reader_) {
        return;
    }
    reader_->closeWriteChannel(); // it ends at the end of its input
    if (!reader_->waitForFinished(5000)) {
        reader_->kill();
        reader_->waitForFinished(5000);
    }
    reader_.reset();
}

std::optional<E2eApp::Screen> E2eApp::screen() const {
    if (!running()) {
        return std::nullopt;
    }
    // The reader starts on the first reading and is kept for later ones. It is tied to the
    // program's current process id, and start drops it before a restart.
    if (!reader_) {
        reader_ = std::make_unique<QProcess>();
        reader_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        reader_->start(QStringLiteral(TALVO_E2E_PYTHON),
                       {QStringLiteral(TALVO_E2E_ATSPI_SCREEN), QStringLiteral("--pid"),
                        QString::number(process_.processId())});
        if (!reader_->waitForStarted(10000)) {
            reader_.reset();
            return std::nullopt;
        }
    }
    // A reading the program could not give whole (busy, or a control went away meanwhile) is asked again:
    // a missing control must never pass for one that is gone.
    QElapsedTimer timer;
    timer.start();
    QJsonObject answer;
    do {
        // One request line per reading. The reader answers with exactly one JSON line.
        reader_->write("screen\n");
        while (!reader_->canReadLine()) {
            // A dead reader, or 30 s without a line, gives nullopt and drops the reader so that
            // the next call starts a new one.
            if (reader_->state() == QProcess::NotRunning || timer.elapsed() > 30000) {
                stopReader(); // a fresh reader next time
                return std::nullopt;
            }
            reader_->waitForReadyRead(1000);
        }
        answer = QJsonDocument::fromJson(reader_->readLine()).object();
    } while (answer.value(QStringLiteral("incomplete")).toBool() && timer.elapsed() < 30000);
    if (answer.value(QStringLiteral("incomplete")).toBool()) {
        return std::nullopt;
    }
    // Defaults for absent fields: enabled is true, checked stays empty unless the reader sent it,
    // and rows is -1.
    Screen result{rectOf(answer.value(QStringLiteral("window")).toObject()), {}};
    for (const QJsonValue& value : answer.value(QStringLiteral("elements")).toArray()) {
        const QJsonObject o = value.toObject();
        result.elements.append({kindOf(o.value(QStringLiteral("role")).toString(),
                                       o.value(QStringLiteral("multiLine")).toBool()),
                                o.value(QStringLiteral("name")).toString(), rectOf(o),
                                o.value(QStringLiteral("enabled")).toBool(true),
                                o.contains(QStringLiteral("checked"))
                                    ? std::optional(o.value(QStringLiteral("checked")).toBool())
                                    : std::nullopt,
                                o.value(QStringLiteral("rows")).toInt(-1)});
    }
    return result;
}

QList<Element> E2eApp::elements() const {
    const std::optional<Screen> now = screen();
    return now ? now->elements : QList<Element>();
}

std::optional<Element> E2eApp::find(const QString& text, const QString& kind) const {
    return findIn(elements(), text, kind);
}

std::optional<Element> E2eApp::findIn(const QList<Element>& all, const QString& text, const QString& kind) {
    // Of several, the last in the tree: it is painted over the others (a modal over its page).
    for (auto element = all.crbegin(); element != all.crend(); ++element) {
        // Text must match exactly, and kind follows Element::is, so a "button" query also finds
        // switches.
        if (element->is(kind) && element->text == text) {
            return *element;
        }
    }
    return std::nullopt;
}

bool E2eApp::poll(const std::function<bool()>& predicate, Timeout timeout) const {
    QElapsedTimer timer;
    timer.start();
    // The predicate is checked before the deadline, so a predicate that turns true on the check
    // just past the timeout still counts. The event loop runs in 100 ms steps between checks.
    while (!predicate()) {
        if (timer.elapsed() > timeout.count()) {
            return false;
        }
        orvel::testing::runUntil([] { return false; }, std::chrono::milliseconds(100));
    }
    return true;
}

QStringList E2eApp::tileTexts(const QString& title) const {
    const QList<Element> all = elements();
    QStringList texts;
    // A tile's texts are the labels whose rectangles lie wholly inside a button with that title,
    // leaving out the title itself. Two tiles with the same title add the labels of both.
    for (const Element& tile : all) {
        if (!tile.is(QStringLiteral("button")) || tile.text != title) {
            continue;
        }
        for (const Element& label : all) {
            if (label.kind == QStringLiteral("label") && label.text != title && tile.rect.contains(label.rect)) {
                texts.append(label.text);
            }
        }
    }
    return texts;
}

bool E2eApp::waitForTileText(const QString& title, const QString& text, Timeout timeout) const {
    return poll([&] { return tileTexts(title).contains(text); }, timeout);
}

bool E2eApp::waitFor(const QString& text, const QString& kind, Timeout timeout) const {
    return poll([&] { return find(text, kind).has_value(); }, timeout);
}

bool E2eApp::waitUntilGone(const QString& text, const QString& kind, Timeout timeout) const {
    // Only a whole reading of the screen tells that something is gone.
    return poll(
        [&] {
            // A failed reading counts as not gone, so an unreadable screen can never pass.
            const std::optional<Screen> now = screen();
            return now && !findIn(now->elements, text, kind).has_value();
        },
        timeout);
}

QRect E2eApp::windowRect() const {
    const std::optional<Screen> now = screen();
    return now ? now->window : QRect();
}

QSize E2eApp::windowSize() const { return windowRect().size(); }

bool E2eApp::reveal(const QString& text, const QString& kind) {
    std::optional<QRect> last;
    // At most 30 scroll steps. A target that stays in the window but stops moving counts as
    // placed.
    for (int turn = 0; turn < 30; ++turn) {
        const std::optional<Screen> now = screen();
        const std::optional<Element> element = now ? findIn(now->elements, text, kind) : std::nullopt;
        const QRect window = now ? now->window : QRect();
        if (!element || window.isEmpty()) {
            return false;
        }
        const QRect& rect = element->rect;
        // Clear of the header and the page title above a scrolling page, and not cut off below.
        const QRect clear = window.adjusted(0, 100, 0, -4);
        const bool inside = window.contains(rect.center()) && window.contains(rect.bottomLeft());
        if ((inside && clear.contains(rect.center())) || (inside && last == rect)) {
            return true; // well placed, or where the wheel does not move it (a fixed bar, a modal)
        }
        last = rect;
        // Wheel button 4 scrolls up when the element sits above the clear band, and 5 scrolls down
        // otherwise. The pointer is moved to the window's centre so the scrolling page receives
        // the wheel.
        const QString button = rect.center().y() < clear.top() ? QStringLiteral("4") : QStringLiteral("5");
        x({QStringLiteral("mousemove"), QString::number(window.center().x()), QString::number(window.center().y()),
           QStringLiteral("click"), button});
        // The page scrolls smoothly.
        orvel::testing::runUntil([] { return false; }, std::chrono::milliseconds(300));
    }
    return false;
}

QSize E2eApp::pixelsFor(QSize logical) {
    // On X11 the program sizes its window in Qt's logical pixels; the test display's device pixel ratio is 1.
    return logical * QGuiApplication::primaryScreen()->devicePixelRatio();
}

bool E2eApp::waitForWindowSize(QSize logical, Timeout timeout) const {
    const QSize expected = pixelsFor(logical);
    return poll([&] { return windowSize() == expected; }, timeout);
}

bool E2eApp::x(const QStringList& arguments) const {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    // True only when xdotool finishes with exit code 0 within ten seconds.
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

bool E2eApp::clickAt(QPoint point) {
    // No --sync: it waits for a pointer motion that never comes when the pointer is already there.
    return x({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
              QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"), QStringLiteral("1")});
}

bool E2eApp::click(const QString& text, const QString& kind) {
    // Modals slide in: click once the control has stopped moving.
    std::optional<Element> element = find(text, kind);
    // Up to 15 rereads 250 ms apart, about four seconds. It clicks as soon as two readings in a
    // row give the same rectangle, or otherwise at the last position seen.
    for (int attempt = 0; element && attempt < 15; ++attempt) {
        orvel::testing::runUntil([] { return false; }, std::chrono::milliseconds(250));
        const std::optional<Element> again = find(text, kind);
        if (!again) {
            continue; // rebuilt just now; the next read has it again
        }
        const bool settled = again->rect == element->rect;
        element = again;
        if (settled) {
            break;
        }
    }
    // An element that was never found fails without any click.
    return element && clickAt(element->rect.center());
}

bool E2eApp::activate() {
    QProcess search;
    // Takes the first visible window of the program's process that xdotool can focus. The event
    // loop then runs for 200 ms before returning.
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                             QString::number(process_.processId())});
    if (!search.waitForFinished(10000)) {
        return false;
    }
    const QList<QByteArray> windows = search.readAllStandardOutput().split('\n');
    for (const QByteArray& window : windows) {
        if (!window.trimmed().isEmpty() &&
            x({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(window.trimmed())})) {
            orvel::testing::runUntil([] { return false; }, std::chrono::milliseconds(200));
            return true;
        }
    }
    return false;
}

bool E2eApp::hover(const QString& text, const QString& kind) {
    const std::optional<Element> element = find(text, kind);
    return element && x({QStringLiteral("mousemove"), QString::number(element->rect.center().x()),
                         QString::number(element->rect.center().y())});
}

bool E2eApp::typeText(const QString& text) {
    // Keystrokes go 15 ms apart to whatever holds the keyboard focus, so a field has to be clicked
    // first.
    return x({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text});
}

bool E2eApp::key(const QString& keysym) { return x({QStringLiteral("key"), keysym}); }

bool E2eApp::grabWindow(const QString& path) const {
    const QRect window = windowRect();
    if (window.isEmpty()) {
        return false;
    }
    // ImageMagick geometry in the form WxH+X+Y, for example 400x300+10+20. +repage drops that
    // offset from the saved image.
    const QString geometry =
        QStringLiteral("%1x%2+%3+%4").arg(window.width()).arg(window.height()).arg(window.x()).arg(window.y());
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                            geometry, QStringLiteral("+repage"), path});
    return import.waitForFinished(15000) && import.exitCode() == 0;
}

QString E2eApp::screenshot(const QString& step) const {
    const QString artifacts = qEnvironmentVariable("TALVO_ARTIFACTS");
    // Without TALVO_ARTIFACTS nothing is saved and the path is empty. A failed grab still returns
    // the path.
    if (artifacts.isEmpty()) {
        return QString();
    }
    const QString path = artifacts + QStringLiteral("/e2e-") + name_ + QLatin1Char('-') + step + QStringLiteral(".png");
    grabWindow(path);
    return path;
}

double E2eApp::brightness() const {
    const QString path = home_.filePath(QStringLiteral("brightness.png"));
    QImage image;
    // Returns -1 when the window cannot be grabbed or the image cannot be loaded.
    if (!grabWindow(path) || !image.load(path) || image.isNull()) {
        return -1;
    }
    const QImage small = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            sum += qGray(small.pixel(x, y));
        }
    }
    // The mean gray value over all pixels, from 0 for all black to 255 for all white.
    return sum / (double(small.width()) * small.height());
}

} // namespace talvo::e2e
