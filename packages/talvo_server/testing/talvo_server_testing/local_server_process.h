#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace talvo::testing {

// A local server process of a test's own on the loopback, for tests that kill or restart it, look at what
// it stored, or need it on one particular port. Its data directory is a temporary one unless given.
class LocalServerProcess {
public:
    // `extraArguments` go to the server after the ones start() gives it.
    explicit LocalServerProcess(QString program, QString dataDir = {}, QStringList extraArguments = {});
    ~LocalServerProcess();
    LocalServerProcess(const LocalServerProcess&) = delete;
    LocalServerProcess& operator=(const LocalServerProcess&) = delete;

    // Listens on 127.0.0.1:port (0: a free port). False when it does not come up, for instance because
    // the port is taken; output() says why. After stop() or kill() it starts again on the same data.
    bool start(quint16 port = 0);
    // Asks it to end, and kills it when it does not.
    void stop();
    // Ends it at once, as a crash would.
    void kill();

    quint16 port() const { return port_; }
    QString url() const;
    QString output() const;
    // Bytes the process has read so far (sockets and files); -1 when unknown.
    qint64 bytesRead() const;
    // A client connection it has accepted and not closed yet.
    bool hasOpenConnection() const;
    // The rows of a query against its database (through the sqlite3 tool), one line per row, columns
    // separated by "|".
    QStringList query(const QString& sql) const;

private:
    QString program_;
    QStringList extraArguments_;
    QTemporaryDir ownDir_;
    QString dataDir_;
    QProcess process_;
    quint16 port_ = 0;
    mutable QString output_;
};

} // namespace talvo::testing
