#include "e2e_local_server.h"

#include "orvel_testing/event_loop.h"

#include <QElapsedTimer>
#include <QFile>

namespace talvo::e2e {

E2eLocalServer::E2eLocalServer() { process_.setProcessChannelMode(QProcess::MergedChannels); }

E2eLocalServer::~E2eLocalServer() { stop(); }

bool E2eLocalServer::start(quint16 port) {
    const QString binary = QStringLiteral(TALVO_LOCAL_SERVER_PATH);
    // An empty build-time path means no server was built; output() then carries the reason.
    if (binary.isEmpty()) {
        output_ = QStringLiteral("the local server is not part of this build");
        return false;
    }
    const QString portFile = dir_.filePath(QStringLiteral("port"));
    process_.start(binary,
                   {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--port-file"),
                    portFile, QStringLiteral("--data-dir"), dir_.filePath(QStringLiteral("data")),
                    QStringLiteral("--workers"), QStringLiteral("1")});
    if (!process_.waitForStarted(10000)) {
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Polls every 100 ms for up to 60 s. An empty or non-numeric file gives 0 and keeps the wait
    // going; a server that exits ends it.
    while (timer.elapsed() < 60000 && process_.state() == QProcess::Running) {
        QFile file(portFile);
        if (file.open(QIODevice::ReadOnly)) {
            // The port read here, not the one passed in, is what url() uses.
            port_ = file.readAll().trimmed().toUShort();
            if (port_ != 0) {
                return true;
            }
        }
        orvel::testing::runUntil([] { return false; }, std::chrono::milliseconds(100));
    }
    return false;
}

void E2eLocalServer::stop() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString E2eLocalServer::url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

QString E2eLocalServer::output() const {
    // readAll drains the process buffer, so earlier text must be kept in output_.
    output_ += QString::fromUtf8(const_cast<QProcess&>(process_).readAll());
    return output_;
}

QStringList E2eLocalServer::query(const QString& sql) const {
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-readonly"), dir_.filePath(QStringLiteral("data/local-server.sqlite")), sql});
    // A timeout or error returns an empty list, which looks the same as a query with no rows.
    if (!sqlite.waitForFinished(15000) || sqlite.exitCode() != 0) {
        return {};
    }
    // One entry per output row, with blank lines dropped; the columns stay joined by sqlite3's
    // default "|" separator.
    return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace talvo::e2e
