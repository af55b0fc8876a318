/*
 * Contract tests that drive a running server with malformed, oversized, slow or excess traffic and
 * check the exact status and error code it answers with. Framing cases go through raw sockets with
 * rawExchange, so requests can be broken in ways a normal HTTP client would never send.
 * statusCodes must equal the expected list, so a second response, or none where one is expected,
 * fails the case. Tests that need other limits (training quota, connection cap, timeouts) start
 * their own ServerProcess with command-line options and use a local HttpClient. The rest use the
 * fixture's server through url(), http_ and newToken().
 */
#include "support/contract_fixture.h"
#include "support/raw_http.h"
#include "support/test_audio.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace local_server_test;

namespace {

class HardeningContract : public ContractTest {
protected:
    // Raw socket tests need the bare port, which is taken from the fixture's base URL with an
    // empty path.
    static quint16 port() { return static_cast<quint16>(url({}).port()); }
};

// Builds a complete POST whose Content-Length always matches the body, so only the extra headers
// vary between cases; extraHeaders must end in CRLF itself.
QByteArray post(const QByteArray& path, const QByteArray& extraHeaders, const QByteArray& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Each request is sent on its own connection, and exactly one status is expected back: 400 for bad
// framing, 501 for chunked bodies, 505 for other versions, 415 for the wrong media type, 431 for
// oversized heads and 413 for oversized JSON.
TEST_F(HardeningContract, AmbiguousOrMalformedFramingIsRefused) {
    const QByteArray json = R"({"email":"a@example.org","password":"x"})";
    const QByteArray length = QByteArray::number(json.size());
    const QByteArray signIn =
        "POST /auth/v1/user/sign-in-email HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    // One row per refused request: a label for the failure message, the raw bytes and the only
    // status allowed in the answer.
    struct Case {
        const char* what;
        QByteArray request;
        int status;
    };
    // Example for the head limit: the X-Filler line alone holds 40000 bytes, beyond 32 KiB
    // (32768), so 431 is expected before any body is considered.
    const std::vector<Case> cases{
        {"two equal Content-Lengths",
         signIn + "Content-Length: " + length + "\r\nContent-Length: " + length + "\r\n\r\n" + json, 400},
        {"a negative Content-Length", signIn + "Content-Length: -1\r\n\r\n" + json, 400},
        {"a Content-Length with a sign", signIn + "Content-Length: +" + length + "\r\n\r\n" + json, 400},
        {"a Content-Length with trailing text", signIn + "Content-Length: " + length + "x\r\n\r\n" + json,
         400},
        {"a chunked body", signIn + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 501},
        {"a header line without colon",
         signIn + "Broken header\r\nContent-Length: " + length + "\r\n\r\n" + json, 400},
        {"bare line feeds", "GET /auth/v1/user/get_user HTTP/1.1\nHost: 127.0.0.1\n\n", 400},
        {"another protocol version", "GET /auth/v1/user/get_user HTTP/2.0\r\nHost: 127.0.0.1\r\n\r\n", 505},
        {"JSON sent as text", post("/auth/v1/user/sign-in-email", "Content-Type: text/plain\r\n", json), 415},
        {"JSON sent as a web form",
         post("/auth/v1/user/sign-up-email", "Content-Type: application/x-www-form-urlencoded\r\n", json),
         415},
        {"headers beyond 32 KiB",
         "GET /auth/v1/user/get_user HTTP/1.1\r\nX-Filler: " + QByteArray(40000, 'a') + "\r\n\r\n", 431},
        {"a JSON body beyond its limit", signIn + "Content-Length: 600000\r\n\r\n" + QByteArray(600000, ' '),
         413},
    };
    for (const auto& c : cases) {
        // A fresh connection per case keeps one refusal from affecting the next case's parsing.
        const QByteArray answer = rawExchange(port(), c.request);
        // The first 300 bytes of the answer go into the message to show what the server actually
        // sent.
        EXPECT_EQ(statusCodes(answer), QList<int>{c.status})
            << c.what << ": " << answer.left(300).toStdString();
    }
    // A normal authenticated request afterwards shows that none of the refusals left the server
    // unable to serve.
    EXPECT_EQ(http_.get(url(u"/auth/v1/user/get_user"_s), newToken()).status, 200);
}

// Every overlong field must give 400 FIELD_TOO_LONG, and the sign-in loop below checks that
// throttling never replaces that answer.
TEST_F(HardeningContract, OverlongFieldsAreRefusedBeforeAnyLookupOrThrottle) {
    const QString token = newToken();
    // 250 letters plus the 12 characters of the domain gives a 262-character address.
    const QString longEmail = QString(250, u'a') + u"@example.org"_s;
    struct Case {
        const char* what;
        QString path;
        QJsonObject body;
    };
    // The lengths are one past each apparent limit: names 201, passwords 1025, feedback 64 KiB + 1
    // = 65537 characters.
    const std::vector<Case> cases{
        {"sign-up e-mail",
         u"/auth/v1/user/sign-up-email"_s,
         {{u"name"_s, u"N"_s}, {u"email"_s, longEmail}, {u"password"_s, u"correct horse"_s}}},
        {"sign-up name",
         u"/auth/v1/user/sign-up-email"_s,
         {{u"name"_s, QString(201, u'n')}, {u"email"_s, uniqueEmail()}, {u"password"_s, u"correct horse"_s}}},
        {"sign-up password",
         u"/auth/v1/user/sign-up-email"_s,
         {{u"name"_s, u"N"_s}, {u"email"_s, uniqueEmail()}, {u"password"_s, QString(1025, u'p')}}},
        {"sign-in password",
         u"/auth/v1/user/sign-in-email"_s,
         {{u"email"_s, uniqueEmail()}, {u"password"_s, QString(1025, u'p')}}},
        {"password reset e-mail", u"/auth/v1/user/request-password-reset"_s, {{u"email"_s, longEmail}}},
        {"feedback",
         u"/main/v1/submit_feedback"_s,
         {{u"category"_s, u"bug"_s}, {u"rating"_s, 3}, {u"feedback"_s, QString(64 * 1024 + 1, u'f')}}},
    };
    for (const auto& c : cases) {
        // The token is sent with every case, so the feedback endpoint is judged on the field and
        // not on missing authentication.
        const auto response = http_.postJson(url(c.path), c.body, token);
        EXPECT_EQ(response.status, 400) << c.what;
        EXPECT_EQ(response.errorCode(), u"FIELD_TOO_LONG"_s) << c.what << ": " << response.body.toStdString();
    }
    // More attempts than the throttle allows for one account: each is refused for its length alone.
    for (int i = 0; i < 15; ++i) {
        // Each attempt goes without a token; if the length check came after the throttle, the
        // later attempts would be answered with a throttle error instead.
        const auto response = http_.postJson(url(u"/auth/v1/user/sign-in-email"_s),
                                             {{u"email"_s, longEmail}, {u"password"_s, u"x"_s}});
        EXPECT_EQ(response.errorCode(), u"FIELD_TOO_LONG"_s) << i;
    }
    // The only overlong part of this multipart body is the model name at 201 bytes; the others are
    // short.
    const auto [type, body] = multipartBody({{"model", QByteArray(201, 'm'), {}, {}},
                                             {"generated_text", "g", {}, {}},
                                             {"transcript_requested_at", "2026-03-01T10:15:00.000", {}, {}},
                                             {"file", "fLaC....", "recording.flac", "audio/flac"}});
    // Consent is switched on first so the upload cannot be refused for missing consent before its
    // field lengths are checked.
    http_.postJson(url(u"/user/v1/update_user_settings"_s), {{u"use_recordings_for_training"_s, true}},
                   token);
    const auto training = http_.post(url(u"/main/v1/submit_for_training"_s), body, type, token);
    EXPECT_EQ(training.errorCode(), u"FIELD_TOO_LONG"_s) << training.body.toStdString();
}

TEST_F(HardeningContract, TrainingUploadsNeedConsentAndStayWithinTheQuota) {
    // A quota of two uploads and one megabyte lets both limits be reached within a few requests.
    ServerProcess server({u"--training-quota"_s, u"2"_s, u"--training-quota-mb"_s, u"1"_s});
    HttpClient http;
    const auto signedUp = http.postJson(
        server.url(u"/auth/v1/user/sign-up-email"_s),
        {{u"name"_s, u"N"_s}, {u"email"_s, uniqueEmail()}, {u"password"_s, u"correct horse"_s}});
    const QString token = signedUp.json().value(u"token"_s).toString();
    // Every upload uses the same short form fields, so only the audio bytes decide the outcome.
    const auto upload = [&](const QByteArray& audio) {
        const auto [type, body] =
            multipartBody({{"model", "m", {}, {}},
                           {"generated_text", "g", {}, {}},
                           {"transcript_requested_at", "2026-03-01T10:15:00.000", {}, {}},
                           {"file", audio, "recording.flac", "audio/flac"}});
        return http.post(server.url(u"/main/v1/submit_for_training"_s), body, type, token);
    };
    const QDir training(server.dataDir() + u"/data/training"_s);
    // Before consent is given, an upload must be refused with 403 and nothing may be written to
    // the training directory.
    const auto withoutConsent = upload("fLaC small");
    EXPECT_EQ(withoutConsent.status, 403);
    EXPECT_EQ(withoutConsent.errorCode(), u"TRAINING_CONSENT_REQUIRED"_s);
    EXPECT_TRUE(training.entryList(QDir::Files).isEmpty());

    http.postJson(server.url(u"/user/v1/update_user_settings"_s), {{u"use_recordings_for_training"_s, true}},
                  token);
    // 1024 * 1024 + 1 bytes is one byte over the one-megabyte quota, so this is refused on size
    // even though no upload has been stored yet.
    EXPECT_EQ(upload(QByteArray(1024 * 1024 + 1, 'b')).errorCode(), u"TRAINING_QUOTA_EXCEEDED"_s)
        << "over the bytes";
    // The oversized upload counted for nothing: two small uploads still fit in the quota of two.
    EXPECT_EQ(upload("fLaC one").status, 200);
    EXPECT_EQ(upload("fLaC two").status, 200);
    // The third upload exceeds the count and must be refused with the same error code as the byte
    // limit, but with status 403.
    const auto third = upload("fLaC three");
    EXPECT_EQ(third.status, 403);
    EXPECT_EQ(third.errorCode(), u"TRAINING_QUOTA_EXCEEDED"_s);
    // Exactly the two accepted uploads are stored; neither refused upload left a file behind.
    EXPECT_EQ(training.entryList(QDir::Files).size(), 2);
    // Nothing of the uploads is left beside the stored samples.
    EXPECT_TRUE(QDir(server.dataDir() + u"/data/uploads"_s).entryList(QDir::Files).isEmpty());
}

TEST_F(HardeningContract, ConnectionsBeyondTheLimitGetServiceUnavailableWithRetryAfter) {
    // With a limit of three, three idle sockets fill every slot, so the fourth connection is the
    // one refused.
    ServerProcess server({u"--max-connections"_s, u"3"_s});
    const auto serverPort = static_cast<quint16>(server.url({}).port());
    // The sockets are held in unique_ptrs, so clearing the vector below closes all three at once.
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QHostAddress::LocalHost, serverPort);
        ASSERT_TRUE(held.back()->waitForConnected(5000));
    }
    QThread::msleep(300); // the server has taken all three
    // rawExchange opens a fourth connection and sends a complete request, which must still get an
    // HTTP answer rather than a silent close.
    const QByteArray refused =
        rawExchange(serverPort, "GET /auth/v1/user/get_user HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(statusCodes(refused), QList<int>{503}) << refused.toStdString();
    EXPECT_TRUE(refused.contains("\r\nRetry-After: ")) << refused.toStdString();
    // Closing the held sockets frees the slots; the pause gives the server time to notice the
    // closes.
    held.clear();
    QThread::msleep(300);
    HttpClient http;
    // 401 rather than 503 shows the request reached the endpoint: without a token it is refused by
    // authentication, not by the connection limit.
    EXPECT_EQ(http.get(server.url(u"/auth/v1/user/get_user"_s)).status, 401) << "served again";
}

TEST_F(HardeningContract, StalledHeadsBodiesAndIdleConnectionsAreClosed) {
    // Short timeouts make each stall end within a few seconds, well inside the 8000 ms that
    // rawExchange waits.
    ServerProcess server(
        {u"--header-timeout"_s, u"1s"_s, u"--body-timeout"_s, u"1s"_s, u"--idle-timeout"_s, u"2s"_s});
    const auto serverPort = static_cast<quint16>(server.url({}).port());
    struct Case {
        const char* what;
        QByteArray sent;
        QList<int> statuses;
    };
    // The half body is 6 of the 9 bytes promised by Content-Length; the idle case is answered once
    // (401, no token) and then closed after 2 s without a further status; an empty send gets no
    // answer at all.
    const std::vector<Case> cases{
        {"half a head", "GET /auth/v1/user/get_user HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Par", {408}},
        {"half a body",
         post("/auth/v1/user/sign-in-email", "Content-Type: application/json\r\n", "{\"email\":").chopped(3),
         {408}},
        {"an idle kept-alive connection",
         "GET /auth/v1/user/get_user HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
         {401}},
        {"nothing at all", "", {}},
    };
    for (const auto& c : cases) {
        QElapsedTimer clock;
        clock.start();
        // The quiet time is longer than every timeout: only the server's closing ends the exchange early.
        const QByteArray answer = rawExchange(serverPort, c.sent, 8000);
        // An empty expected list means the connection must close without any response bytes.
        EXPECT_EQ(statusCodes(answer), c.statuses) << c.what << ": " << answer.toStdString();
        // Finishing under 8000 ms is the evidence that the server, not the client's wait, ended
        // the exchange.
        EXPECT_LT(clock.elapsed(), 8000) << c.what << ": the server closed the connection";
    }
}

} // namespace
