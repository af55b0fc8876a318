/*
 * Builds and toggles the start-at-login entry. command() joins the program to run with the
 * background option, taking the Exec line of an installed desktop file when one is found and this
 * executable's path otherwise. On Windows, setEnabled writes or removes a per-user Run value;
 * elsewhere it writes or removes a desktop file in the autostart folder. enabled() only checks
 * whether that entry exists. Failures surface as AutostartError, whose German message names the
 * path or the registry error.
 */
#include "talvo_app/desktop/autostart.h"

#include "orvel_utils/utils/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#if defined(_WIN32)
#include "talvo_app/desktop/win32_run_key.h"
#endif

namespace talvo {
namespace {
// This id names the installed desktop file that packagedExec looks up and the autostart file that
// entryPath builds, and it is the entry's Icon value.
const QString kApplicationId = QStringLiteral("app.talvo.Talvo");

// The Exec line of the installed desktop file, without field codes; empty when Talvo is not installed.
QString packagedExec() {
    // locate searches the application directories in their standard order and returns the first
    // match, or an empty string when there is none.
    const QString installed = QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                                     kApplicationId + QStringLiteral(".desktop"));
    if (installed.isEmpty()) {
        return {};
    }
    QFile file(installed);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Only the first Exec= line counts; any later Exec line in the file is never reached.
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("Exec="))) {
            QString exec = line.mid(5);
            // Field codes stand for files or URLs passed at launch, and autostart passes none, so
            // "talvo %U" becomes "talvo" after removal and trimming.
            exec.remove(QRegularExpression(QStringLiteral(" ?%[fFuUdDnNickvm]")));
            return exec.trimmed();
        }
    }
    return {};
}

QString quoted(const QString& path) {
    // Only paths with a space get quotes: "/opt/my apps/talvo" is wrapped in double quotes, while
    // "/usr/bin/talvo" stays bare.
    return path.contains(QLatin1Char(' ')) ? QLatin1Char('"') + path + QLatin1Char('"') : path;
}
} // namespace

QString Autostart::command() {
#if defined(_WIN32)
    // On Windows the path is always quoted and given native backslashes, because the Run value is
    // read as a command line.
    const QString program = QLatin1Char('"') +
                            QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) +
                            QLatin1Char('"');
#else
    // The installed Exec line is preferred over this executable's path, so the entry starts the
    // installed program.
    QString program = packagedExec();
    if (program.isEmpty()) {
        program = quoted(QCoreApplication::applicationFilePath());
    }
#endif
    return program + QLatin1Char(' ') + kBackgroundOption;
}

#if defined(_WIN32)
bool Autostart::enabled() {
    // Enabled only means a value named "Talvo" exists; its command is not compared with command().
    return win32::runValue(L"Talvo").has_value();
}

void Autostart::setEnabled(bool on) {
    std::string error;
    const bool done = on ? win32::setRunValue(L"Talvo", command().toStdWString(), &error)
                         : win32::removeRunValue(L"Talvo", &error);
    if (!done) {
        throw AutostartError("Der Autostart-Eintrag in der Registrierung konnte nicht geändert werden: " +
                             error);
    }
}
#else
QString Autostart::entryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + kApplicationId + QStringLiteral(".desktop");
}

bool Autostart::enabled() {
    return QFileInfo::exists(entryPath());
}

void Autostart::setEnabled(bool on) {
    const QString path = entryPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!on) {
        // Removing an entry that is not there counts as success.
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            throw AutostartError(
                QStringLiteral(
                    "Der Autostart-Eintrag %1 konnte nicht entfernt werden (Ordner schreibgeschützt?).")
                    .arg(path)
                    .toStdString());
        }
        orvel::logLine(QStringLiteral("Autostart entry removed"));
        return;
    }
    // mkpath also returns true when the folder already exists.
    if (!QDir().mkpath(folder)) {
        throw AutostartError(QStringLiteral("Der Autostart-Ordner %1 konnte nicht angelegt werden.")
                                 .arg(folder)
                                 .toStdString());
    }
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves any earlier entry as it was.
    QSaveFile file(path);
    const QByteArray entry = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Talvo\n"
                             "Comment=Dictation in the background\n"
                             "Comment[de]=Diktieren im Hintergrund\n"
                             "Exec=" +
                             command().toUtf8() +
                             "\n"
                             "Icon=" +
                             kApplicationId.toUtf8() +
                             "\n"
                             "Terminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n";
    // A short write counts as a failure too; without a commit the temporary file is discarded.
    if (!file.open(QIODevice::WriteOnly) || file.write(entry) != entry.size() || !file.commit()) {
        throw AutostartError(QStringLiteral("Der Autostart-Eintrag %1 konnte nicht geschrieben werden: %2")
                                 .arg(path, file.errorString())
                                 .toStdString());
    }
    orvel::logLine(QStringLiteral("Autostart entry written"));
}
#endif

} // namespace talvo
