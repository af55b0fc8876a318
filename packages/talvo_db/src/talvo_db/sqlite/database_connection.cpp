#include "talvo_db/sqlite/database_connection.h"

namespace talvo {

std::shared_ptr<DatabaseConnection> DatabaseConnection::create(QString path) {
    return std::shared_ptr<DatabaseConnection>(new DatabaseConnection(std::move(path)));
}

DatabaseConnection::~DatabaseConnection() {
    // Runs what is still queued, then closes the handle on the worker that used it.
    worker_->post([this] { sqlite_.reset(); });
    worker_.reset();
}

void DatabaseConnection::setOpenHook(OpenHook hook) { openHook_ = std::move(hook); }

SqliteConnection& DatabaseConnection::openOnWorker() {
    if (!sqlite_) {
        auto opened = std::make_unique<SqliteConnection>(path_);
        // The hook checks the schema version first, so that a file we refuse is left exactly as it was.
        if (openHook_) {
            openHook_(*opened);
        }
        opened->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
        sqlite_ = std::move(opened);
    }
    return *sqlite_;
}

QCoro::Task<> DatabaseConnection::runVoid(std::function<void(SqliteConnection&)> job) {
    auto self = shared_from_this();
    std::function<bool(SqliteConnection&)> body = [job = std::move(job)](SqliteConnection& db) {
        job(db);
        return true;
    };
    auto task = run<bool>(std::move(body));
    co_await std::move(task);
}

} // namespace talvo
