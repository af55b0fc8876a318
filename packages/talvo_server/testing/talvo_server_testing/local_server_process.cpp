#include "talvo_server_testing/local_server_process.h"

#include "orvel_testing/event_loop.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>

namespace talvo::testing {

LocalServerProcess::LocalServerProcess(QString program, QString dataDir, QStringList extraArguments)
    : program_(std::move(program)), extraArguments_(std::move(extraArguments)),
      dataDir_(dataDir.isEmpty() ? ownDir_.filePath(QStringLiteral("data")) : std::move(dataDir)) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
}

LocalServerProcess::~LocalServerProcess() { stop(); }

bool LocalServerProcess::start(quint16 port) {
    if (program_.isEmpty()) {
        output_ += QStringLiteral("the local server is not part of this build\n");
        return false;
    }
    const QString portFile = dataDir_ + QStringLiteral(".port");
    QFile::remove(portFile);
    port_ = 0;
    const QStringList arguments{QStringLiteral("--listen"),    QStringLiteral("127.0.0.1:%1").arg(port),
                                QStringLiteral("--port-file"), portFile,
                                QStringLiteral("--data-dir"),  dataDir_,
                                QStringLiteral("--workers"),   QStringLiteral("1")};
    process_.start(program_, arguments + extraArguments_);
    if (!process_.waitForStarted(10000)) {
        return false;
    }
    // Loading the speech model takes a while, far longer under the sanitizers.
    const bool up = orvel::testing::runUntil(
        [&] { return QFileInfo(portFile).size() > 0 || process_.state() != QProcess::Running; },
        std::chrono::seconds(120));
    if (!up || process_.state() != QProcess::Running) {
        return false;
    }
    QFile file(portFile);
    if (file.open(QIODevice::ReadOnly)) {
        port_ = file.readAll().trimmed().toUShort();
    }
    return port_ != 0;
}

void LocalServerProcess::stop() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        kill();
    }
    output();
}

void LocalServerProcess::kill() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.kill();
    process_.waitForFinished(5000);
    output();
}

QString LocalServerProcess::url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

QString LocalServerProcess::output() const {
    output_ += QString::fromUtf8(const_cast<QProcess&>(process_).readAll());
    return output_;
}

qint64 LocalServerProcess::bytesRead() const {
    QFile io(QStringLiteral("/proc/%1/io").arg(process_.processId()));
    if (!io.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:")) {
            return line.mid(6).trimmed().toLongLong();
        }
    }
    return -1;
}

bool LocalServerProcess::hasOpenConnection() const {
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Established (state 01) connections whose local end is the server's port.
    const QByteArray local = QByteArray(":") + QByteArray::number(port_, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[1].endsWith(local) && fields[3] == "01") {
            return true;
        }
    }
    return false;
}

QStringList LocalServerProcess::query(const QString& sql) const {
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-readonly"), dataDir_ + QStringLiteral("/local-server.sqlite"), sql});
    if (!sqlite.waitForFinished(15000) || sqlite.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace talvo::testing
