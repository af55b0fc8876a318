#include "talvo_db/utils/db_utils.h"

#include "orvel_utils/store/file_store/file_store.h"

#include <QDir>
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

QString databasePath(const QString& name) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).filePath(name + QStringLiteral(".sqlite"));
}

std::shared_ptr<DatabaseConnection> openSqliteDatabase(const QString& name) {
    return openSqliteDatabaseAt(databasePath(name));
}

std::shared_ptr<DatabaseConnection> openSqliteDatabaseAt(const QString& path) {
    prepareTemporaryDirectory();
    return DatabaseConnection::create(path);
}

} // namespace talvo::DbUtils
