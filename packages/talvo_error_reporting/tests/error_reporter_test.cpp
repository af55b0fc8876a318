#include "orvel_testing/event_loop.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"
#include "talvo_error_reporting/error_reporter.h"
#include "talvo_error_reporting/scrub.h"

#include <QCoroTimer>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace talvo;
using orvel::testing::runUntil;

namespace {

// The reporting endpoint on loopback, on a free port.
struct ReportSink {
    ReportSink() {
        server.route(QStringLiteral("/api/7/events"), QHttpServerRequest::Method::Post,
                     [this](const QHttpServerRequest& request) {
                         bodies << request.body();
                         keys << request.value("X-Report-Key");
                         return QHttpServerResponse(QHttpServerResponse::StatusCode::Ok);
                     });
        port = server.listen(QHostAddress::LocalHost, 0);
    }
    QString dsn() const { return QStringLiteral("http://publickey@127.0.0.1:%1/api/7/events").arg(port); }

    QHttpServer server;
    QList<QByteArray> bodies;
    QList<QByteArray> keys;
    quint16 port = 0;
};

QCoro::Task<> failingUpload() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw orvel::Exception(QStringLiteral(
        "Upload failed for anna.berg@example.org with Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.c2VjcmV0.sig and "
        "password=hunter2hunter2, transcript \"please send the report to the team\""));
}

class ErrorReporterTest : public ::testing::Test {
protected:
    void TearDown() override { orvel::setUncaughtErrorHandler(nullptr); }
    ReportSink sink;
};

} // namespace

TEST_F(ErrorReporterTest, AFailedDetachedTaskArrivesScrubbed) {
    auto reporter = ErrorReporter::create({sink.dsn(), QStringLiteral("0.1.0")});
    reporter->install();
    ::testing::internal::CaptureStdout();
    orvel::fireAndForget(failingUpload());
    ASSERT_TRUE(runUntil([&] { return sink.bodies.size() == 1 && reporter->pending() == 0; }));
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_THAT(log, ::testing::StartsWith("Uncaught error: Exception: Upload failed for [email] with "));
    EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("hunter2")));

    const QByteArray body = sink.bodies.front();
    const QJsonObject event = QJsonDocument::fromJson(body).object();
    EXPECT_EQ(event[QStringLiteral("exception")][QStringLiteral("type")].toString(), QStringLiteral("Exception"));
    EXPECT_EQ(event[QStringLiteral("release")].toString(), QStringLiteral("0.1.0"));
    EXPECT_FALSE(event[QStringLiteral("os")][QStringLiteral("name")].toString().isEmpty());
    EXPECT_EQ(event[QStringLiteral("message")].toString().toStdString(),
              QStringLiteral("Exception: Upload failed for [email] with Authorization: [redacted] [redacted] and "
                             "password=[redacted], transcript \"[text]\"").toStdString());
    for (const char* secret : {"anna.berg", "eyJhbGci", "hunter2", "please send", "publickey@"}) {
        EXPECT_FALSE(body.contains(secret)) << secret;
    }
    EXPECT_EQ(sink.keys, QList<QByteArray>{"publickey"});
}

TEST_F(ErrorReporterTest, WithoutAnEndpointFailuresAreOnlyLogged) {
    auto reporter = ErrorReporter::create({QString(), QStringLiteral("0.1.0")});
    reporter->install();
    ::testing::internal::CaptureStdout();
    orvel::reportUncaughtError(std::make_exception_ptr(std::runtime_error("listener failed")));
    orvel::testing::drainEvents();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Uncaught error: listener failed\n");
    EXPECT_EQ(reporter->pending(), 0);
    EXPECT_TRUE(sink.bodies.isEmpty());
}

TEST_F(ErrorReporterTest, FailuresInTheEventLoopAndTheRunnerAreReported) {
    ::testing::internal::CaptureStdout();
    runWithErrorReporting({sink.dsn(), QStringLiteral("0.1.0")}, [] {
        EXPECT_FALSE(guardEventDelivery([]() -> bool { throw std::logic_error("slot failed"); }));
        throw std::out_of_range("runner failed");
    });
    ASSERT_TRUE(runUntil([&] { return sink.bodies.size() == 2; }));
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_THAT(log, ::testing::HasSubstr("Uncaught error: slot failed\n"));
    EXPECT_THAT(log, ::testing::HasSubstr("Uncaught error: runner failed\n"));
    QStringList types;
    for (const auto& body : sink.bodies) {
        types << QJsonDocument::fromJson(body).object()[QStringLiteral("exception")][QStringLiteral("type")].toString();
    }
    EXPECT_EQ(types, (QStringList{QStringLiteral("logic_error"), QStringLiteral("out_of_range")}));
}

TEST(Scrub, KeepsOurOwnWordsAndRemovesPersonalDataAndSecrets) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"SqliteException(787): FOREIGN KEY constraint failed", "SqliteException(787): FOREIGN KEY constraint failed"},
        {"Could not open https://talvo.example.test/auth/callback?code=abc123&state=x now",
         "Could not open https://talvo.example.test/auth/callback now"},
        {"token: abcdef refused", "token: [redacted] refused"},
        {"api_key=12345", "api_key=[redacted]"},
        {"sent to max@firma.de", "sent to [email]"},
        {"id 0123456789abcdef0123456789abcdef seen", "id [redacted] seen"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scrubErrorText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST(Dsn, TheUserPartBecomesTheKeyAndOnlyWebAddressesAreUsed) {
    const auto endpoint = parseDsn(QStringLiteral("https://k3y@reports.example.test/api/7/events"));
    ASSERT_TRUE(endpoint);
    EXPECT_EQ(endpoint->url.toString(), QStringLiteral("https://reports.example.test/api/7/events"));
    EXPECT_EQ(endpoint->key, QStringLiteral("k3y"));
    EXPECT_FALSE(parseDsn(QString()));
    EXPECT_FALSE(parseDsn(QStringLiteral("file:///etc/passwd")));
}
