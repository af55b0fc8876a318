/*
 * Reads, writes and removes entries in the system credential store through QtKeychain, one job per
 * operation. makeJob builds the job, runJob starts it and waits for finished, and the caller then
 * reads error() to turn EntryNotFound into an absent value and any other error into StoreError.
 */
#include "orvel_utils/store/key_value_store/secure_key_value_store.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace orvel {
namespace {

struct JobDeleter {
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};

template <typename J>
std::unique_ptr<J, JobDeleter> makeJob(const QString& service, const QString& key) {
    std::unique_ptr<J, JobDeleter> job(new J(service));
    // The unique_ptr owns the job; with auto-delete the job could free itself after finishing,
    // before error() and textData() are read.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Started from the event loop so that `finished` cannot fire before we wait for it.
QCoro::Task<> runJob(QKeychain::Job* job) {
    QMetaObject::invokeMethod(job, &QKeychain::Job::start, Qt::QueuedConnection);
    co_await qCoro(job, &QKeychain::Job::finished);
}

[[noreturn]] void throwJobError(const QKeychain::Job& job) {
    throw StoreError("Credential store: " + job.errorString().toStdString());
}

} // namespace

SecureKeyValueStore::SecureKeyValueStore(QString prefix, QString service)
    : prefix_(std::move(prefix)), service_(std::move(service)) {}

QCoro::Task<std::optional<QString>> SecureKeyValueStore::getString(QString key) {
    auto job = makeJob<QKeychain::ReadPasswordJob>(service_, buildKey(key));
    co_await runJob(job.get());
    // A missing entry is the one error that reads as an absent value rather than a failure.
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (job->error() != QKeychain::NoError) {
        throwJobError(*job);
    }
    co_return job->textData();
}

QCoro::Task<> SecureKeyValueStore::setString(QString key, QString value) {
    auto job = makeJob<QKeychain::WritePasswordJob>(service_, buildKey(key));
    job->setTextData(value);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError) {
        throwJobError(*job);
    }
}

QCoro::Task<> SecureKeyValueStore::removeValue(QString key) {
    auto job = makeJob<QKeychain::DeletePasswordJob>(service_, buildKey(key));
    co_await runJob(job.get());
    // Removing a key that is already absent counts as success, so removeValue can be repeated.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        throwJobError(*job);
    }
}

} // namespace orvel
