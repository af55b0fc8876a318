#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace local_server_test {

// A talvo-local-server child process on a free loopback port with its own data directory; restart()
// keeps the data directory.
class ServerProcess {
public:
    explicit ServerProcess(QStringList extraArguments = {});
    ~ServerProcess();

    void start();
    void stop();
    void restart() { stop(); start(); }

    QUrl url(const QString& path) const;
    QString dataDir() const { return dataDir_.path(); }
    QByteArray output() const { return output_; }
    qint64 pid() const { return process_ ? process_->processId() : 0; }

    // Runs the binary with these arguments only and answers its exit code and stderr.
    static std::pair<int, QByteArray> runOnce(const QStringList& arguments);

private:
    QStringList extraArguments_;
    QTemporaryDir dataDir_;
    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
    QByteArray output_;
};

} // namespace local_server_test
