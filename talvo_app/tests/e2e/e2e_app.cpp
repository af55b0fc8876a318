#include "e2e_app.h"

#include "orvel_testing/event_loop.h"
#include "talvo_native_tools/desktop_window_utils/device_pixel_ratio.h"
#include "orvel_utils/store/key_value_store/secure_key_value_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

namespace talvo::e2e {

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
    return std::nullopt;
}

E2eApp::E2eApp(QString name) : name_(std::move(name)) {
    probe_ = home_.filePath(QStringLiteral("probe.json"));
    QDir(home_.path()).mkpath(QStringLiteral(".config"));
    QDir(home_.path()).mkpath(QStringLiteral(".local/share"));
    QDir(home_.path()).mkpath(QStringLiteral(".cache"));
    QDir(home_.path()).mkpath(QStringLiteral("Documents"));
}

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

void E2eApp::chooseServer(const QString& apiUrl) {
    QSettings settings(configFile(), QSettings::IniFormat);
    const QJsonObject choice{{QStringLiteral("serverKey"), QStringLiteral("custom")},
                             {QStringLiteral("customApiUrl"), apiUrl}};
    settings.setValue(QStringLiteral("talvo_app_server_config_v1.server_config"),
                      QString::fromUtf8(QJsonDocument(choice).toJson(QJsonDocument::Compact)));
}

void E2eApp::storeSettings(const QJsonObject& appSettings) {
    QSettings settings(configFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("talvo_app_settings_v1.app_settings"),
                      QString::fromUtf8(QJsonDocument(appSettings).toJson(QJsonDocument::Compact)));
}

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
    orvel::testing::await(store.removeValue(QStringLiteral("talvo_auth_session")));
}

bool E2eApp::start() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home_.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home_.filePath(QStringLiteral("Documents")));
    environment.insert(QStringLiteral("TALVO_E2E_PROBE_FILE"), probe_);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setWorkingDirectory(home_.path());
    // A restart must not find the controls of the previous run.
    QFile::remove(probe_);
    process_.start(QStringLiteral(TALVO_APP_PATH), {});
    return process_.waitForStarted(10000);
}

void E2eApp::stop() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    output(); // kept across a restart
}

bool E2eApp::running() const { return process_.state() == QProcess::Running; }

QString E2eApp::output() const {
    output_ += QString::fromUtf8(const_cast<QProcess&>(process_).readAll());
    return output_;
}

QList<Element> E2eApp::elements() const {
    QFile file(probe_);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<Element> result;
    const QJsonArray array = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("elements")).toArray();
    for (const QJsonValue& value : array) {
        const QJsonObject o = value.toObject();
        result.append({o.value(QStringLiteral("kind")).toString(), o.value(QStringLiteral("text")).toString(),
                       QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                             o.value(QStringLiteral("w")).toInt(), o.value(QStringLiteral("h")).toInt()),
                       o.value(QStringLiteral("enabled")).toBool(true)});
    }
    return result;
}

std::optional<Element> E2eApp::find(const QString& text, const QString& kind) const {
    for (const Element& element : elements()) {
        if ((kind.isEmpty() || element.kind == kind) && element.text == text) {
            return element;
        }
    }
    return std::nullopt;
}

namespace {
bool poll(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        if (timer.elapsed() > timeout.count()) {
            return false;
        }
        orvel::testing::runUntil([] { return false; }, std::chrono::milliseconds(100));
    }
    return true;
}
} // namespace

bool E2eApp::waitFor(const QString& text, const QString& kind, Timeout timeout) const {
    return poll([&] { return find(text, kind).has_value(); }, timeout);
}

bool E2eApp::waitUntilGone(const QString& text, const QString& kind, Timeout timeout) const {
    return poll([&] { return !find(text, kind).has_value(); }, timeout);
}

QSize E2eApp::windowSize() const {
    QFile file(probe_);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QJsonObject window = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("window")).toObject();
    return {window.value(QStringLiteral("w")).toInt(), window.value(QStringLiteral("h")).toInt()};
}

QSize E2eApp::pixelsFor(QSize logical) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    window_ratio::DpiSources sources;
    sources.hasWindow = true;
    sources.dpiForWindow = static_cast<unsigned>(qRound(screen->logicalDotsPerInch()));
    const double ratio = window_ratio::devicePixelRatio(sources).value;
    return {window_ratio::toPixels(logical.width(), ratio), window_ratio::toPixels(logical.height(), ratio)};
}

bool E2eApp::waitForWindowSize(QSize logical, Timeout timeout) const {
    const QSize expected = pixelsFor(logical);
    return poll([&] { return windowSize() == expected; }, timeout);
}

bool E2eApp::x(const QStringList& arguments) const {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

bool E2eApp::clickAt(QPoint point) {
    // No --sync: it waits for a pointer motion that never comes when the pointer is already there.
    return x({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
              QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"), QStringLiteral("1")});
}

bool E2eApp::click(const QString& text, const QString& kind) {
    const std::optional<Element> element = find(text, kind);
    return element && clickAt(element->rect.center());
}

bool E2eApp::activate() {
    QProcess search;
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
    return x({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text});
}

bool E2eApp::key(const QString& keysym) { return x({QStringLiteral("key"), keysym}); }

QString E2eApp::screenshot(const QString& step) const {
    const QString artifacts = qEnvironmentVariable("TALVO_ARTIFACTS");
    if (artifacts.isEmpty()) {
        return QString();
    }
    QFile file(probe_);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QJsonObject window = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("window")).toObject();
    const QString path = artifacts + QStringLiteral("/e2e-") + name_ + QLatin1Char('-') + step + QStringLiteral(".png");
    const QString geometry = QStringLiteral("%1x%2+%3+%4")
                                 .arg(window.value(QStringLiteral("w")).toInt())
                                 .arg(window.value(QStringLiteral("h")).toInt())
                                 .arg(window.value(QStringLiteral("x")).toInt())
                                 .arg(window.value(QStringLiteral("y")).toInt());
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                            geometry, QStringLiteral("+repage"), path});
    import.waitForFinished(15000);
    return path;
}

} // namespace talvo::e2e
