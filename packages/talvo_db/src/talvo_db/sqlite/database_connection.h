#pragma once

#include "orvel_utils/async/thread_hand_over.h"
#include "talvo_db/sqlite/sql_worker.h"
#include "talvo_db/sqlite/sqlite_connection.h"

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace talvo {

// A lazily opened SQLite file with the one worker thread that runs all of its statements in order.
// Callers on the UI loop await results; the awaiting coroutine resumes on the UI loop.
class DatabaseConnection : public std::enable_shared_from_this<DatabaseConnection> {
public:
    // Runs once on the worker right after the file was opened, before any other statement. When it
    // throws, the handle is closed again and the next statement retries the open.
    using OpenHook = std::function<void(SqliteConnection&)>;

    static std::shared_ptr<DatabaseConnection> create(QString path);
    ~DatabaseConnection();

    const QString& path() const { return path_; }
    void setOpenHook(OpenHook hook);

    template <typename T>
    QCoro::Task<T> run(std::function<T(SqliteConnection&)> job);
    QCoro::Task<> runVoid(std::function<void(SqliteConnection&)> job);

private:
    explicit DatabaseConnection(QString path)
        : path_(std::move(path)), handOver_(orvel::ThreadHandOver::ofApplication()) {}
    SqliteConnection& openOnWorker();

    template <typename T>
    struct Job {
        std::shared_ptr<DatabaseConnection> connection;
        std::function<T(SqliteConnection&)> body;
        std::optional<T> result;
        std::exception_ptr error;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            orvel::ThreadHandOver* handOver = connection->handOver_;
            connection->worker_->post([this, handle, handOver] {
                try {
                    result.emplace(body(connection->openOnWorker()));
                } catch (...) {
                    error = std::current_exception();
                }
                // Nothing of this awaiter may be touched after the hand-over: the UI loop may already have
                // resumed and destroyed it.
                handOver->post([handle] { handle.resume(); });
            });
        }
        T await_resume() {
            if (error) {
                std::rethrow_exception(error);
            }
            return std::move(*result);
        }
    };

    QString path_;
    // Application-owned, so a connection whose last owner ends in a resumed statement does not take the
    // event's receiver with it.
    orvel::ThreadHandOver* handOver_;
    // Touched only on the worker thread (the hook is set before the first statement is posted).
    OpenHook openHook_;
    std::unique_ptr<SqliteConnection> sqlite_;
    // Declared last: destroyed first, so queued statements finish while the handle still exists.
    std::unique_ptr<SqlWorker> worker_ = std::make_unique<SqlWorker>();
};

template <typename T>
QCoro::Task<T> DatabaseConnection::run(std::function<T(SqliteConnection&)> job) {
    auto self = shared_from_this();
    // A named awaiter: g++ 12 destroys a braced temporary inside co_await twice.
    Job<T> awaiter{self, std::move(job), std::nullopt, nullptr};
    co_return co_await awaiter;
}

} // namespace talvo
