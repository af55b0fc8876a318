#include "talvo_app/utils/single_instance.h"

#include "orvel_utils/utils/log.h"

#include <QByteArray>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace talvo {
namespace {
constexpr QByteArrayView kActivate = "activate";
constexpr QByteArrayView kAnswer = "ok\n";
// A peer of ours sends one short line; anything longer is not one of us.
constexpr qint64 kMaxLine = 64;
constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 3000;
constexpr int kClientLifetimeMs = 5000;
constexpr int kClaimLockMs = 10000;
} // namespace

QString SingleInstance::defaultServerName() {
#ifdef Q_OS_WIN
    return QStringLiteral("talvo-instance-") + qEnvironmentVariable("USERDOMAIN") + QLatin1Char('-') +
           qEnvironmentVariable("USERNAME");
#else
    // Qt checks that this directory belongs to the user and is closed to everybody else.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("talvo-instance"));
#endif
}

QString SingleInstance::lockFilePath() const {
#ifdef Q_OS_WIN
    // A pipe name is no path: the lock goes to the user's own temporary folder.
    return QDir(QDir::tempPath()).filePath(name + QStringLiteral(".lock"));
#else
    return name + QStringLiteral(".lock");
#endif
}

SingleInstance::SingleInstance(QString serverName) : name(std::move(serverName)) {}

SingleInstance::~SingleInstance() = default;

void SingleInstance::setActivationHandler(std::function<void()> handler) { onActivation = std::move(handler); }

SingleInstance::Role SingleInstance::claim() {
    // Two starts at once would both find nobody and both listen (a Windows pipe name takes several
    // listeners); the lock makes asking, removing a left-over socket and listening one step. QLockFile
    // clears a lock whose process died.
    QLockFile claimLock(lockFilePath());
    if (!claimLock.tryLock(kClaimLockMs))
        orvel::logLine(QStringLiteral("Single instance lock not taken"));
    // Asking first matters: Qt's listen() puts its socket in place over an existing one.
    if (activateRunningInstance()) return Role::secondary;
    // Nobody answers on the socket: an instance that crashed left it behind.
    QLocalServer::removeServer(name);
    if (listen()) return Role::primary;
    // Better one instance too many than none at all; the log says why.
    orvel::logLine(QStringLiteral("Single instance socket unavailable: %1").arg(server->errorString()));
    return Role::primary;
}

bool SingleInstance::listen() {
    server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) return false;
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [this] {
        while (QLocalSocket* client = server->nextPendingConnection()) serve(client);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket* client) {
    QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    // A client that never finishes its line is not kept around.
    QTimer::singleShot(kClientLifetimeMs, client, [client] { client->abort(); });
    QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
        if (!client->canReadLine()) {
            if (client->bytesAvailable() > kMaxLine) client->abort();
            return;
        }
        const QByteArray line = client->readLine(kMaxLine).trimmed();
        if (line != kActivate) {
            client->abort();
            return;
        }
        client->write(kAnswer.data(), kAnswer.size());
        client->disconnectFromServer();
        orvel::logLine(QStringLiteral("Another start asked for the window"));
        if (onActivation) onActivation();
    });
}

bool SingleInstance::activateRunningInstance() {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectMs)) return false;
#ifdef Q_OS_WIN
    // The program the user just started may hand the foreground on; the running one may not take it.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    QByteArray request = kActivate.toByteArray() + '\n';
    socket.write(request);
    socket.waitForBytesWritten(kConnectMs);
    if (socket.waitForReadyRead(kAnswerMs) && socket.readLine(kMaxLine) == kAnswer) {
        orvel::logLine(QStringLiteral("Talvo is already running; its window was brought to the front"));
    } else {
        orvel::logLine(QStringLiteral("Talvo is already running but did not answer"));
    }
    return true;
}

} // namespace talvo
