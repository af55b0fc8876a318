#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace talvo::e2e {

// A local server of the test's own, with a throw-away data directory: for flows that must look at what
// the server stored, or that need the server on one particular port (the built-in preset's).
class E2eLocalServer {
public:
    E2eLocalServer();
    ~E2eLocalServer();
    E2eLocalServer(const E2eLocalServer&) = delete;
    E2eLocalServer& operator=(const E2eLocalServer&) = delete;

    // Listens on 127.0.0.1:port (0: a free port). False when it does not come up, for instance because
    // the port is taken; output() says why.
    bool start(quint16 port = 0);
    void stop();
    QString url() const;
    QString output() const;

    // The rows of a query against the server's database (through the sqlite3 tool), one line per row,
    // columns separated by "|".
    QStringList query(const QString& sql) const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    mutable QString output_;
};

} // namespace talvo::e2e
