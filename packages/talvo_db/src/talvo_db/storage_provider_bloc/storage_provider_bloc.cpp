/*
 * Builds StorageProviderBloc instances. One overload stores the two given factories as they are.
 * The other supplies the application's defaults: DbUtils::openSqliteDatabase, and file stores
 * whose base path is resolved against the library path.
 */
#include "talvo_db/storage_provider_bloc/storage_provider_bloc.h"

#include "talvo_db/utils/db_utils.h"

#include <QDir>

namespace talvo {

std::shared_ptr<StorageProviderBloc> StorageProviderBloc::create(DatabaseOpener createDatabaseConnection,
                                                                 FileStoreFactory createFileStore) {
    return std::shared_ptr<StorageProviderBloc>(
        new StorageProviderBloc(std::move(createDatabaseConnection), std::move(createFileStore)));
}

std::shared_ptr<StorageProviderBloc> StorageProviderBloc::create(const QString& libraryPath) {
    // libraryPath is captured by value. QDir::filePath joins a relative basePath under it, for
    // example "recordings" becomes "<libraryPath>/recordings", and returns an absolute basePath
    // unchanged.
    return create(&DbUtils::openSqliteDatabase, [libraryPath](const QString& basePath) {
        return orvel::getCommonFileStore(orvel::CommonFileStoreOptions{QDir(libraryPath).filePath(basePath)});
    });
}

} // namespace talvo
