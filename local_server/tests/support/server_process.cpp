/*
 * Runs the server binary as a child process for the tests. start() launches it on port 0 of
 * loopback and waits for it to write the port it chose into a file in the temporary directory;
 * url() builds addresses from that port. stop() terminates the process, gathers its merged output
 * and records a failed expectation unless it exited normally. The destructor calls stop(), and a
 * restart reuses the same temporary directory, so stored data survives it. runOnce starts the
 * binary separately, with only the given arguments.
 */
#include "support/server_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace local_server_test {
namespace {

QString binary() {
    const QString path = qEnvironmentVariable("TALVO_LOCAL_SERVER_BIN");
    // Both start() and runOnce throw here when the variable is missing, before anything is
    // launched.
    if (path.isEmpty()) throw std::runtime_error("TALVO_LOCAL_SERVER_BIN is not set");
    return path;
}

} // namespace

ServerProcess::ServerProcess(QStringList extraArguments) : extraArguments_(std::move(extraArguments)) {
    start();
}

ServerProcess::~ServerProcess() { stop(); }

void ServerProcess::start() {
    const QString portFile = dataDir_.filePath(u"port"_s);
    // Removing the old port file matters on restart: otherwise the previous run's port would be
    // read at once.
    QFile::remove(portFile);
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // The suites sign up and in far more often from one address than a person would.
    QStringList arguments{u"--listen"_s,        u"127.0.0.1:0"_s,
                          u"--port-file"_s,     portFile,
                          u"--data-dir"_s,      dataDir_.filePath(u"data"_s),
                          u"--workers"_s,       u"2"_s,
                          u"--sign-up-limit"_s, u"1000000"_s,
                          u"--sign-in-limit"_s, u"1000000"_s};
    process_->start(binary(), arguments + extraArguments_);
    if (!process_->waitForStarted(10000)) throw std::runtime_error("the server did not start");
    // Polls every 20 ms for up to 60 s. A missing file or a port of 0 keeps it waiting; a process
    // that exits ends the wait early, and its output goes into the exception.
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        QFile file(portFile);
        if (file.open(QIODevice::ReadOnly)) {
            port_ = static_cast<quint16>(file.readAll().trimmed().toUInt());
            if (port_ != 0) return;
        }
        if (process_->state() != QProcess::Running) break;
        QThread::msleep(20);
    }
    output_ += process_->readAll();
    throw std::runtime_error("the server did not listen: " + output_.toStdString());
}

void ServerProcess::stop() {
    if (!process_) return;
    process_->terminate();
    // If the process ignores terminate for 10 s it is killed, and then the exit status is no
    // longer normal.
    if (!process_->waitForFinished(10000)) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    output_ += process_->readAll();
    EXPECT_EQ(process_->exitStatus(), QProcess::NormalExit) << output_.toStdString();
    process_.reset();
}

QUrl ServerProcess::url(const QString& path) const {
    return QUrl(u"http://127.0.0.1:%1%2"_s.arg(port_).arg(path));
}

std::pair<int, QByteArray> ServerProcess::runOnce(const QStringList& arguments) {
    QProcess process;
    process.start(binary(), arguments);
    // Standard error is read on its own here, because this process does not merge channels.
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardError()};
}

} // namespace local_server_test
