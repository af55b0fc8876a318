#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace talvo::testing {

// nghttpd on a free loopback port over TLS: a real HTTP/2 peer, as Qt speaks to any server over HTTPS. Its
// certificate is made for this run and trusted by this process only. Every path is missing from its
// document root, so every request is answered 404 (without a reason phrase: HTTP/2 has none).
class Http2TlsPeer {
public:
    Http2TlsPeer() = default;
    ~Http2TlsPeer();
    Http2TlsPeer(const Http2TlsPeer&) = delete;
    Http2TlsPeer& operator=(const Http2TlsPeer&) = delete;

    // False when the certificate cannot be made or the server does not come up; output() says why.
    bool start();
    QString url() const;
    QString output() const { return output_; }

private:
    bool run(const QString& program, const QStringList& arguments);

    QTemporaryDir dir_;
    QProcess server_;
    quint16 port_ = 0;
    QString output_;
};

} // namespace talvo::testing
