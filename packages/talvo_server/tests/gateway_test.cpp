#include "backend_fixture.h"
#include "http2_tls_peer.h"
#include "multipart_form.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace talvo;
using orvel::testing::await;
using orvel::testing::RecordedRequest;
using orvel::testing::ScriptedAnswer;
using orvel::testing::ScriptedPeer;
using talvo::testing::backendFor;
using talvo::testing::validSession;

namespace {
QList<QByteArray> fieldNames(const QList<FormPart>& parts) {
    QList<QByteArray> names;
    for (const auto& p : parts) {
        names.append(p.name);
    }
    return names;
}

QByteArray field(const QList<FormPart>& parts, const QByteArray& name) {
    for (const auto& p : parts) {
        if (p.name == name) {
            return p.body;
        }
    }
    return {};
}

MainCreateTranscriptBody flacTake(std::optional<QString> language) {
    return {QStringLiteral("audio/flac"), QStringLiteral("flac"), QByteArray("fLaC\x00\x01 bytes", 12), true, std::move(language)};
}
} // namespace

TEST(ManualGateway, TranscriptionRequestShape) {
    ScriptedPeer peer([](const auto&) { return ScriptedAnswer::json(200, "OK", R"({"generated_text":"Hallo Welt","model":"m1","x":1})"); });
    auto backend = backendFor(peer.url().toString() + QLatin1Char('/'), validSession());
    struct Case {
        const char* name;
        std::optional<QString> language;
        QList<QByteArray> fields;
    };
    for (const auto& c : std::vector<Case>{
             {"default mode", std::nullopt, {"enable_postprocessing", "transcript_requested_at", "file"}},
             {"German only", QStringLiteral("de"), {"enable_postprocessing", "transcript_requested_at", "language", "file"}}}) {
        SCOPED_TRACE(c.name);
        const auto result = await(backend->manualGateway().createTranscript(flacTake(c.language)));
        EXPECT_EQ(result, (MainCreateTranscriptResult{QStringLiteral("m1"), QStringLiteral("Hallo Welt")}));
        const RecordedRequest& sent = peer.requests().last();
        EXPECT_EQ(sent.method, "POST");
        // The URL is the base's text plus the path ("...//main/v1/transcribe" for a base ending in a slash);
        // Qt's HTTP stack merges the doubled slash in the request line.
        EXPECT_EQ(sent.target, "/main/v1/transcribe");
        EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok-1"));
        const auto parts = parseMultipart(sent.header("Content-Type").value_or(""), sent.body);
        EXPECT_EQ(fieldNames(parts), c.fields);
        EXPECT_EQ(field(parts, "enable_postprocessing"), "true");
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)"))
                        .match(QString::fromLatin1(field(parts, "transcript_requested_at")))
                        .hasMatch())
            << field(parts, "transcript_requested_at").toStdString();
        EXPECT_EQ(parts.last().fileName, "recording.flac");
        EXPECT_EQ(parts.last().contentType, "audio/flac");
        EXPECT_EQ(parts.last().body, QByteArray("fLaC\x00\x01 bytes", 12));
        if (c.language) {
            EXPECT_EQ(field(parts, "language"), "de");
        }
    }
}

TEST(ManualGateway, TrainingRequestShape) {
    ScriptedPeer peer([](const auto&) { return ScriptedAnswer::json(200, "OK", R"({"training_id":"t-9"})"); });
    auto backend = backendFor(peer.url().toString(), std::nullopt);
    const QDateTime created(QDate(2026, 3, 4), QTime(5, 6, 7));
    for (const auto& edited : {std::optional<QString>(), std::optional(QStringLiteral("korrigiert"))}) {
        const auto result = await(backend->manualGateway().submitForTraining(
            {QStringLiteral("m1"), QStringLiteral("roh"), edited, created, QByteArray("RIFF"), QStringLiteral("wav"), QStringLiteral("audio/wav")}));
        EXPECT_EQ(result.trainingId, QStringLiteral("t-9"));
        const RecordedRequest& sent = peer.requests().last();
        EXPECT_EQ(sent.target, "/main/v1/submit_for_training");
        EXPECT_FALSE(sent.header("Authorization")) << "no session, no header";
        const auto parts = parseMultipart(sent.header("Content-Type").value_or(""), sent.body);
        const QList<QByteArray> expected = edited ? QList<QByteArray>{"model", "generated_text", "user_edited_text", "transcript_requested_at", "file"}
                                                  : QList<QByteArray>{"model", "generated_text", "transcript_requested_at", "file"};
        EXPECT_EQ(fieldNames(parts), expected);
        EXPECT_EQ(field(parts, "transcript_requested_at"), "2026-03-04T05:06:07.000");
        EXPECT_EQ(parts.last().fileName, "recording.wav");
        EXPECT_EQ(parts.last().contentType, "audio/wav");
    }
}

TEST(ManualGateway, Failures) {
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        QString transcript;  // the failure text of createTranscript
        QString training;
    };
    const std::vector<Case> cases{
        {"201", ScriptedAnswer::json(201, "Created", R"({"generated_text":"x","model":"m","training_id":"t"})"),
         QStringLiteral("Exception: Failed to create transcript: Created"),
         QStringLiteral("Exception: Failed to submit recording for training: 201, Created")},
        {"401", ScriptedAnswer::json(401, "Unauthorized", "{}"), QStringLiteral("Exception: Failed to create transcript: Unauthorized"),
         QStringLiteral("Exception: Failed to submit recording for training: 401, Unauthorized")},
        {"200 without members", ScriptedAnswer::json(200, "OK", R"({"model":"m"})"),
         QStringLiteral("MainCreateTranscriptResult: required member \"generated_text\" is missing"),
         QStringLiteral("MainSubmitForTrainingResult: required member \"training_id\" is missing")},
        {"200 not JSON", ScriptedAnswer{200, "OK", "text/html", "<html>"},
         QStringLiteral("MainCreateTranscriptResult: the response body is not a JSON object"),
         QStringLiteral("MainSubmitForTrainingResult: the response body is not a JSON object")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer([&](const auto&) { return c.answer; });
        // An expired token goes out unchanged: these uploads never refresh.
        orvel::AuthSession expired = validSession(QStringLiteral("tok-old"));
        expired.expiresAt = QDateTime::currentDateTimeUtc().addSecs(-60);
        auto backend = backendFor(peer.url().toString(), expired);
        try {
            await(backend->manualGateway().createTranscript(flacTake(std::nullopt)));
            ADD_FAILURE() << "succeeded";
        } catch (const std::exception& e) {
            EXPECT_EQ(orvel::errorText(e), c.transcript);
        }
        try {
            await(backend->manualGateway().submitForTraining({QStringLiteral("m"), QStringLiteral("g"), std::nullopt, QDateTime::currentDateTime(),
                                                              QByteArray("x"), QStringLiteral("flac"), QStringLiteral("audio/flac")}));
            ADD_FAILURE() << "succeeded";
        } catch (const std::exception& e) {
            EXPECT_EQ(orvel::errorText(e), c.training);
        }
        ASSERT_EQ(peer.requests().size(), 2);
        EXPECT_EQ(peer.requests()[0].header("Authorization"), QByteArray("Bearer tok-old"));
    }
}

TEST(ManualGateway, BadMediaTypeAndTimeoutAndNonAsciiReason) {
    bool silent = true;
    ScriptedPeer peer([&](const auto&) {
        ScriptedAnswer a = ScriptedAnswer::json(500, "Fehler \xc3\xa4", "");
        a.neverAnswer = silent;
        return a;
    });
    auto backend = backendFor(peer.url().toString(), validSession(),
                              {std::chrono::milliseconds(200), std::chrono::milliseconds(400),
                               std::chrono::milliseconds(400), std::chrono::milliseconds(400),
                               std::chrono::milliseconds(400)});
    MainCreateTranscriptBody bad = flacTake(std::nullopt);
    bad.mediaType = QStringLiteral("not a type");
    EXPECT_THROW(await(backend->manualGateway().createTranscript(bad)), orvel::Exception);
    EXPECT_TRUE(peer.requests().isEmpty()) << "nothing is sent with a bad media type";

    try {
        await(backend->manualGateway().createTranscript(flacTake(std::nullopt)));
        ADD_FAILURE() << "answered";
    } catch (const std::exception& e) {
        EXPECT_EQ(orvel::errorText(e), QStringLiteral("Exception: The server did not answer within 400 ms"));
    }
    silent = false;
    try {
        await(backend->manualGateway().createTranscript(flacTake(std::nullopt)));
        ADD_FAILURE() << "answered";
    } catch (const std::exception& e) {
        EXPECT_EQ(orvel::errorText(e), QStringLiteral("Exception: Failed to create transcript: Fehler ä"));
    }
}

// Qt speaks HTTP/2 to any server over HTTPS, and HTTP/2 responses carry no reason phrase: the failure texts
// that end in the reason (the error toasts) name the status's standard phrase instead of nothing.
TEST(ManualGateway, FailuresOverHttp2NameTheStandardReasonPhrase) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the HTTP/2 peer (nghttpd with a throw-away OpenSSL certificate) runs in the Linux suite";
#endif
    talvo::testing::Http2TlsPeer peer;
    ASSERT_TRUE(peer.start()) << peer.output().toStdString();
    {
        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(peer.url() + QStringLiteral("/main/v1/transcribe")))));
        await(qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(10000)));
        ASSERT_TRUE(reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool())
            << reply->errorString().toStdString();
        ASSERT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
        ASSERT_TRUE(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().isEmpty());
    }
    auto backend = backendFor(peer.url(), validSession());
    try {
        await(backend->manualGateway().createTranscript(flacTake(std::nullopt)));
        ADD_FAILURE() << "succeeded";
    } catch (const std::exception& e) {
        EXPECT_EQ(orvel::errorText(e), QStringLiteral("Exception: Failed to create transcript: Not Found"));
    }
    try {
        await(backend->manualGateway().submitForTraining(
            {QStringLiteral("m"), QStringLiteral("g"), std::nullopt, QDateTime::currentDateTime(),
             QByteArray("x"), QStringLiteral("flac"), QStringLiteral("audio/flac")}));
        ADD_FAILURE() << "succeeded";
    } catch (const std::exception& e) {
        EXPECT_EQ(orvel::errorText(e),
                  QStringLiteral("Exception: Failed to submit recording for training: 404, Not Found"));
    }
}
