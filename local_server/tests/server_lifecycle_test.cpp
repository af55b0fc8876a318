/*
 * Tests that start their own ServerProcess instead of the shared fixture, because they restart it,
 * change its options or edit its SQLite file. signUp creates the single kAccount account and
 * returns its token. expireSessions stops the server, moves every session's expires_at into the
 * past in the database, then starts it again so the server sees the changed rows. Other tests
 * cover session expiry and refresh windows, the TLS requirement for non-loopback listening, and
 * HTTPS with a given certificate.
 */
#include "support/http_client.h"
#include "support/server_process.h"

#include <QDateTime>
#include <QFile>
#include <QEventLoop>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QThread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace local_server_test;

namespace {

// These servers transcribe nothing: one model loads faster than two.
const QStringList kNoSpeechWork{u"--workers"_s, u"1"_s};

const QJsonObject kAccount{{u"name"_s, u"Restart Person"_s}, {u"email"_s, u"restart@example.org"_s},
                           {u"password"_s, u"restart password"_s}};

QString signUp(HttpClient& http, const ServerProcess& server) {
    const auto response = http.postJson(server.url(u"/auth/v1/user/sign-up-email"_s), kAccount);
    // On failure the test is marked failed but still goes on, with an empty token.
    EXPECT_EQ(response.status, 200) << response.body.toStdString();
    return response.json().value(u"token"_s).toString();
}

// Moves every session's expiry to `daysAgo` days in the past, with the server stopped.
void expireSessions(ServerProcess& server, int daysAgo) {
    server.stop();
    {
        // The scope closes the database before start(), so the server does not open the file while
        // this handle still holds it.
        SQLite::Database db((server.dataDir() + u"/data/local-server.sqlite"_s).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement update(db, "UPDATE sessions SET expires_at = ?");
        // expires_at holds milliseconds since the epoch. The qint64 cast matters: 31 days is
        // 2,678,400,000 ms, which is more than a 32-bit int can hold (2,147,483,647).
        update.bind(1, static_cast<int64_t>(QDateTime::currentMSecsSinceEpoch() - qint64(daysAgo) * 86400000));
        update.exec();
    }
    server.start();
}

// After a restart both the issued token and the stored password still work, so sessions and
// accounts are read back from disk.
TEST(ServerLifecycle, ARestartKeepsAccountsAndSessions) {
    ServerProcess server(kNoSpeechWork);
    HttpClient http;
    const QString token = signUp(http, server);
    server.restart();
    EXPECT_EQ(http.get(server.url(u"/auth/v1/user/get_user"_s), token).status, 200);
    EXPECT_EQ(http.postJson(server.url(u"/auth/v1/user/sign-in-email"_s), {{u"email"_s, kAccount[u"email"_s]}, {u"password"_s, kAccount[u"password"_s]}}).status, 200);
}

TEST(ServerLifecycle, AnExpiredSessionIsRefusedButCanBeRefreshed) {
    // A one-second session lifetime lets expiry be tested in real time.
    ServerProcess server(kNoSpeechWork + QStringList{u"--session-ttl"_s, u"1s"_s});
    HttpClient http;
    const QString token = signUp(http, server);
    EXPECT_EQ(http.get(server.url(u"/auth/v1/user/get_user"_s), token).status, 200);
    // Waits 1.3 s, past the 1 s lifetime, with a margin for timing.
    QThread::msleep(1300);
    EXPECT_EQ(http.get(server.url(u"/auth/v1/user/get_user"_s), token).status, 401);
    // Refresh is called with the expired token itself and an empty body.
    const auto refreshed = http.post(server.url(u"/auth/v1/user/refresh-session"_s), {}, {}, token);
    ASSERT_EQ(refreshed.status, 200);
    EXPECT_GT(QDateTime::fromString(refreshed.json().value(u"expires_at"_s).toString(), Qt::ISODateWithMs),
              QDateTime::currentDateTimeUtc());
    // The same token is accepted again, so refresh extends the existing session rather than
    // requiring a new token.
    EXPECT_EQ(http.get(server.url(u"/auth/v1/user/get_user"_s), token).status, 200);
}

// The 29-day case is inside the refresh window and the 31-day case outside it. The exact 30-day
// edge is not tested.
TEST(ServerLifecycle, RefreshWorksUpToThirtyDaysAfterExpiry) {
    ServerProcess server(kNoSpeechWork);
    HttpClient http;
    const QString token = signUp(http, server);
    expireSessions(server, 29);
    EXPECT_EQ(http.get(server.url(u"/auth/v1/user/get_user"_s), token).status, 401);
    EXPECT_EQ(http.post(server.url(u"/auth/v1/user/refresh-session"_s), {}, {}, token).status, 200);
    // The session refreshed at 29 days is pushed back again, to 31 days before now.
    expireSessions(server, 31);
    EXPECT_EQ(http.post(server.url(u"/auth/v1/user/refresh-session"_s), {}, {}, token).status, 401);
}

TEST(ServerLifecycle, ListeningBeyondLoopbackNeedsTls) {
    QTemporaryDir dir;
    // Binding to all interfaces on port 0 without --tls-cert must make the process exit non-zero,
    // naming the missing option.
    const auto [code, error] = ServerProcess::runOnce({u"--listen"_s, u"0.0.0.0:0"_s, u"--data-dir"_s, dir.path()});
    EXPECT_NE(code, 0);
    EXPECT_TRUE(error.contains("--tls-cert")) << error.toStdString();
}

TEST(ServerLifecycle, ServesHttpsWithTheGivenCertificate) {
    QTemporaryDir dir;
    const QString cert = dir.filePath(u"cert.pem"_s), key = dir.filePath(u"key.pem"_s);
    QProcess openssl;
    // A self-signed P-256 certificate for 127.0.0.1. The subjectAltName IP entry lets hostname
    // verification match the address in the URL.
    openssl.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s,
                                 u"-nodes"_s, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s,
                                 u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s, u"-keyout"_s, key, u"-out"_s, cert});
    // Allows up to 30 s for key generation.
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

    ServerProcess server(kNoSpeechWork + QStringList{u"--tls-cert"_s, cert, u"--tls-key"_s, key});
    QUrl url = server.url(u"/auth/v1/user/get_user"_s);
    // server.url gives an http URL, so the scheme is switched to https for the same host and port.
    url.setScheme(u"https"_s);
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Trusts the generated certificate as a CA for this request only, so verification passes
    // without lowering any checks.
    tls.setCaCertificates(QSslCertificate::fromPath(cert));
    request.setSslConfiguration(tls);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // 401 for a request without a token shows the TLS handshake succeeded and the request reached
    // the route.
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401) << reply->errorString().toStdString();
    delete reply;
}

} // namespace
