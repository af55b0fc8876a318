#include "local_server/app/local_server.h"

#include "local_server/http/body_limit_guard.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

#include <sodium.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

QSslKey readKey(const QString& path) {
    const QByteArray pem = readFile(path);
    for (const auto algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        QSslKey key(pem, algorithm, QSsl::Pem);
        if (!key.isNull()) return key;
    }
    throw std::runtime_error("cannot read the private key " + path.toStdString());
}

} // namespace

LocalServer::LocalServer(const ServerOptions& options) : options_(options) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    const QDir dataDir(options_.dataDir);
    if (!dataDir.mkpath(u"."_s)) throw std::runtime_error("cannot create the data directory");
    QFile::setPermissions(dataDir.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    database_ = std::make_unique<Database>(dataDir.filePath(u"local-server.sqlite"_s));
    accounts_ = std::make_unique<AccountStore>(*database_, options_.sessionTtl);
    accountService_ = std::make_unique<AccountService>(*accounts_);
    content_ = std::make_unique<ContentStore>(*database_, dataDir);
    transcriptions_ = std::make_unique<TranscriptionPool>(options_.modelDir, options_.workers, options_.maxQueued);
    context_ = std::make_unique<ServerContext>(ServerContext{*accounts_, *accountService_, *content_,
                                                             *transcriptions_, u"pocketsphinx-en-us"_s,
                                                             options_.rebuildCallbackQuery});
    router_ = std::make_unique<HttpRouter>();
    addAuthRoutes(*router_, *context_);
    addSsoRoutes(*router_, *context_);
    addUserRoutes(*router_, *context_);
    addTranscriptionRoutes(*router_, *context_);
}

LocalServer::~LocalServer() {
    router_.reset();          // no new requests
    transcriptions_.reset();  // waits for running jobs
}

quint16 LocalServer::start() {
    QTcpServer* listener = nullptr;
    if (options_.tlsCert.isEmpty()) {
        listener = new GuardedTcpServer(router_.get());
    } else {
        const auto certificates = QSslCertificate::fromData(readFile(options_.tlsCert), QSsl::Pem);
        if (certificates.isEmpty()) throw std::runtime_error("cannot read the certificate");
        auto* tls = new GuardedSslServer(router_.get());
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificates.first());
        configuration.setPrivateKey(readKey(options_.tlsKey));
        tls->setSslConfiguration(configuration);
        listener = tls;
    }
    const quint16 port = listener->listen(options_.address, options_.port) ? listener->serverPort() : 0;
    if (port != 0) router_->bind(listener);
    if (port == 0) {
        throw std::runtime_error(u"cannot listen on %1:%2"_s.arg(options_.address.toString()).arg(options_.port).toStdString());
    }
    if (!options_.portFile.isEmpty()) {
        QSaveFile file(options_.portFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(port) + '\n') < 0 || !file.commit()) {
            throw std::runtime_error("cannot write the port file");
        }
    }
    return port;
}

} // namespace local_server
