#include "talvo_db/utils/db_utils.h"

#include "orvel_utils/store/file_store/file_store.h"
#include "orvel_utils/utils/error_text.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>

namespace talvo::DbUtils {
namespace {
void prepareTemporaryDirectory() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The temporary directory is shared by every user of the machine; a "Talvo" folder there that
        // cannot be made ours alone (someone else's) is not used, SQLite then picks its own.
        const QString dir = QDir(QDir::tempPath()).filePath(QStringLiteral("Talvo"));
        if (orvel::makeOwnerOnlyDirectory(dir)) {
            setSqliteTemporaryDirectory(dir);
        }
    });
}
} // namespace

QString documentsDirectory() {
#ifndef Q_OS_WIN
    // On Windows an XDG variable is a Unix path passed down by a compatibility layer (or a leftover of a
    // Unix toolset), never the user's documents folder: "/home/u/Documents" there means the current drive.
    const QString fromEnvironment = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment)) {
        return QDir::cleanPath(fromEnvironment);
    }
#endif
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString databasePath(const QString& name) {
    return QDir(documentsDirectory()).filePath(name + QStringLiteral(".sqlite"));
}

std::shared_ptr<DatabaseConnection> openSqliteDatabase(const QString& name) {
    // Servers and minimal desktops often have no documents folder. One we make holds only our database,
    // so it is the user's alone; an existing one keeps the permissions the user gave it.
    const QString documents = documentsDirectory();
    if (!QFileInfo(documents).isDir() && !orvel::makeOwnerOnlyDirectory(documents)) {
        throw orvel::Exception(QStringLiteral("Could not create the documents folder: ") + documents);
    }
    return openSqliteDatabaseAt(databasePath(name));
}

std::shared_ptr<DatabaseConnection> openSqliteDatabaseAt(const QString& path) {
    prepareTemporaryDirectory();
    return DatabaseConnection::create(path);
}

} // namespace talvo::DbUtils
