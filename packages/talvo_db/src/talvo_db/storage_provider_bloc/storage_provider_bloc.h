/*
 * Keeps a database opener and a file store factory and hands them to widgets through
 * orvel::BlocProvider. createDatabaseConnection and createFileStore simply call the stored
 * function on each call, so every call gets whatever that function returns. The constructor is
 * private: instances come only from create, already wrapped in shared_ptr.
 */
#pragma once

#include "orvel_utils/bloc/bloc_base.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/store/file_store/file_store.h"
#include "talvo_db/sqlite/database_connection.h"

#include <functional>
#include <memory>

namespace talvo {

// The database opener and the file store factory; it opens nothing itself.
class StorageProviderBloc : public orvel::BlocBase {
public:
    using DatabaseOpener = std::function<std::shared_ptr<DatabaseConnection>(const QString& name)>;
    using FileStoreFactory = std::function<std::shared_ptr<orvel::FileStore>(const QString& basePath)>;

    static std::shared_ptr<StorageProviderBloc> create(DatabaseOpener createDatabaseConnection,
                                                       FileStoreFactory createFileStore);
    // The application's own: DbUtils::openSqliteDatabase, and file stores under `libraryPath`.
    static std::shared_ptr<StorageProviderBloc> create(const QString& libraryPath);

    std::shared_ptr<DatabaseConnection> createDatabaseConnection(const QString& name) const {
        return createDatabaseConnection_(name);
    }
    std::shared_ptr<orvel::FileStore> createFileStore(const QString& basePath) const {
        return createFileStore_(basePath);
    }

    // Looks up the instance registered for context through orvel::BlocProvider.
    static std::shared_ptr<StorageProviderBloc> of(const QWidget* context) {
        return orvel::BlocProvider::of<StorageProviderBloc>(context);
    }

private:
    StorageProviderBloc(DatabaseOpener opener, FileStoreFactory factory)
        : createDatabaseConnection_(std::move(opener)), createFileStore_(std::move(factory)) {}

    // Both functions must be non-empty: calling an empty std::function throws
    // std::bad_function_call.
    DatabaseOpener createDatabaseConnection_;
    FileStoreFactory createFileStore_;
};

} // namespace talvo
