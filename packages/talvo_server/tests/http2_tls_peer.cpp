#include "http2_tls_peer.h"

#include "orvel_testing/event_loop.h"

#include <QDir>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>

namespace talvo::testing {

Http2TlsPeer::~Http2TlsPeer() {
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        // Asks the server to stop first, and kills it only if it is still running after five
        // seconds.
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
}

bool Http2TlsPeer::run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Success needs all three: the process finished within 30 s, did not crash, and exited with
    // code 0.
    const bool ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    // Output is collected even when the command fails, so output() can show openssl's own message.
    output_ += QString::fromLocal8Bit(process.readAll());
    if (!ok) {
        output_ += program + QStringLiteral(" failed: ") + process.errorString() + QLatin1Char('\n');
    }
    return ok;
}

bool Http2TlsPeer::start() {
    const QString key = dir_.filePath(QStringLiteral("key.pem"));
    const QString certificate = dir_.filePath(QStringLiteral("certificate.pem"));
    const QString root = dir_.filePath(QStringLiteral("root"));
    if (!dir_.isValid() || !QDir().mkpath(root) ||
        !run(QStringLiteral("openssl"),
             {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
              QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
              QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate,
              QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
              QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
              QStringLiteral("subjectAltName=IP:127.0.0.1")})) {
        return false;
    }
    QSslConfiguration trust = QSslConfiguration::defaultConfiguration();
    trust.addCaCertificates(QSslCertificate::fromPath(certificate));
    // Replacing the default configuration makes sockets created afterwards anywhere in this
    // process trust the new certificate, with no setup per request.
    QSslConfiguration::setDefaultConfiguration(trust);

    // A port that was free a moment ago; nghttpd cannot report one it picked itself.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        output_ += QStringLiteral("no free port\n");
        return false;
    }
    port_ = probe.serverPort();
    // The port is released before nghttpd binds it, so another process could take it in between;
    // the readiness poll below then fails.
    probe.close();

    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.start(QStringLiteral("nghttpd"),
                  {QStringLiteral("--address=127.0.0.1"), QStringLiteral("--htdocs=") + root,
                   QString::number(port_), key, certificate});
    if (!server_.waitForStarted(10000)) {
        output_ += QStringLiteral("nghttpd: ") + server_.errorString() + QLatin1Char('\n');
        return false;
    }
    const bool listening = orvel::testing::runUntil(
        [&] {
            // If the server has exited, the wait ends at once; the state check on the return line
            // then reports failure.
            if (server_.state() != QProcess::Running)
                return true;
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port_);
            return socket.waitForConnected(100);
        },
        std::chrono::seconds(10));
    output_ += QString::fromLocal8Bit(server_.readAll());
    return listening && server_.state() == QProcess::Running;
}

QString Http2TlsPeer::url() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(port_);
}

} // namespace talvo::testing
