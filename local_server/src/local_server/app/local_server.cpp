/*
 * Builds the server in a fixed order: libsodium, the data directory, the database, then each store
 * and service holding a reference to one built before it, then the router, memory budget and
 * shared HTTP state, and finally the routes. Every piece lives behind a unique_ptr, so the
 * references stay valid for the server's lifetime. start() then picks a plain or TLS listener,
 * binds it and optionally writes the port file. The destructor stops the listener and the
 * transcription pool before the other members go.
 */
#include "local_server/app/local_server.h"

#include "local_server/http/http_listener.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QThread>

#include <sodium.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {

// A missing or unreadable file throws std::runtime_error naming the path, and start() lets that
// escape to its caller.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// The key's algorithm is not given, so RSA, then EC, then DSA are tried in turn. The first
// non-null key is returned; if none loads, it throws.
QSslKey readKey(const QString& path) {
    const QByteArray pem = readFile(path);
    for (const auto algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        QSslKey key(pem, algorithm, QSsl::Pem);
        if (!key.isNull()) return key;
    }
    throw std::runtime_error("cannot read the private key " + path.toStdString());
}

} // namespace

// Any failing step throws, so a constructed LocalServer always has every member set.
LocalServer::LocalServer(const ServerOptions& options) : options_(options) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    const QDir dataDir(options_.dataDir);
    if (!dataDir.mkpath(u"."_s)) throw std::runtime_error("cannot create the data directory");
    // Restricts the data directory to its owner; the result of setPermissions is not checked.
    QFile::setPermissions(dataDir.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set only when a file was given, and before the Database is opened.
    if (!options_.clockOffsetFile.isEmpty())
        Database::setClockOffsetFile(options_.clockOffsetFile);
    database_ = std::make_unique<Database>(dataDir.filePath(u"local-server.sqlite"_s));
    accounts_ = std::make_unique<AccountStore>(*database_, options_.sessionTtl, options_.sessionMaxAge);
    accountService_ = std::make_unique<AccountService>(
        *accounts_, SignInLimits{options_.signInsPerAddress, options_.signInsPerAccount,
                                 options_.signUpsPerAddress, std::max(1, QThread::idealThreadCount())});
    // The MiB quota is widened to qint64 before multiplying. At the parser's maximum of 100000000
    // MiB, the product is about 1.05e14 bytes, far past int.
    content_ = std::make_unique<ContentStore>(
        *database_, dataDir,
        ContentStore::TrainingQuota{options_.trainingQuotaSamples,
                                    qint64(options_.trainingQuotaMiB) * 1024 * 1024});
    // Uploads are written here as they arrive; what a crash left behind goes at the next start.
    QDir uploads(dataDir.filePath(u"uploads"_s));
    // Clearing the directory and recreating it at every start leaves it empty. If recreating
    // fails, construction throws.
    uploads.removeRecursively();
    if (!uploads.mkpath(u"."_s))
        throw std::runtime_error("cannot create the uploads directory");
    transcriptions_ = std::make_unique<TranscriptionPool>(options_.modelDir, options_.workers, options_.maxQueued);
    context_ = std::make_unique<ServerContext>(ServerContext{*accounts_, *accountService_, *content_,
                                                             *transcriptions_, u"pocketsphinx-en-us"_s,
                                                             options_.rebuildCallbackQuery});
    router_ = std::make_unique<HttpRouter>();
    // Widened for the same reason: 65536 MiB, the largest allowed, is 68719476736 bytes.
    budget_ = std::make_unique<MemoryBudget>(qint64(options_.memoryBudgetMiB) * 1024 * 1024);
    HttpLimits limits;
    limits.maxConnections = options_.maxConnections;
    limits.headerTimeout = options_.headerTimeout;
    limits.bodyTimeout = options_.bodyTimeout;
    limits.idleTimeout = options_.idleTimeout;
    http_ = std::make_unique<HttpShared>(HttpShared{*router_, *budget_, uploads, limits});
    addAuthRoutes(*router_, *context_);
    addSsoRoutes(*router_, *context_);
    addUserRoutes(*router_, *context_);
    addTranscriptionRoutes(*router_, *context_);
}

// These explicit resets run before the members' own reverse-declaration destruction, so the
// listener and the running jobs end while the stores, router and context they use still exist.
LocalServer::~LocalServer() {
    listener_.reset();        // no new requests, open connections closed
    transcriptions_.reset();  // waits for running jobs
}

quint16 LocalServer::start() {
    // parse() guarantees that a certificate comes with a key and that a non-loopback address has
    // one, so an empty certificate path means plain HTTP on loopback.
    if (options_.tlsCert.isEmpty()) {
        listener_ = std::make_unique<HttpListener>(*http_);
    } else {
        // Only the first certificate in the PEM becomes the local certificate; the rest of the
        // file goes unused.
        const auto certificates = QSslCertificate::fromData(readFile(options_.tlsCert), QSsl::Pem);
        if (certificates.isEmpty()) throw std::runtime_error("cannot read the certificate");
        auto tls = std::make_unique<HttpsListener>(*http_);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificates.first());
        configuration.setPrivateKey(readKey(options_.tlsKey));
        tls->setSslConfiguration(configuration);
        listener_ = std::move(tls);
    }
    listener_->setListenBacklogSize(1024);
    // If listen fails, port becomes 0, and so does any refusal. With --listen on port 0,
    // serverPort() reports the port the system picked.
    const quint16 port = listener_->listen(options_.address, options_.port) ? listener_->serverPort() : 0;
    if (port == 0) {
        throw std::runtime_error(u"cannot listen on %1:%2"_s.arg(options_.address.toString()).arg(options_.port).toStdString());
    }
    if (!options_.portFile.isEmpty()) {
        // QSaveFile writes to a temporary file and renames it on commit, so a reader never sees a
        // partial port file. The content is the number and a newline, for example "8765\n".
        QSaveFile file(options_.portFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(port) + '\n') < 0 || !file.commit()) {
            throw std::runtime_error("cannot write the port file");
        }
    }
    return port;
}

} // namespace local_server
