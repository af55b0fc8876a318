/*
 * Contract tests for the transcription endpoint of the local server. Each test signs up for its
 * own token, then posts multipart forms built by transcribeForm. They check the recognised text,
 * the model name and the error codes of refusals. Other tests cover the body limit, both for a
 * declared oversize body and for an upload that never ends, sixteen requests in flight at once,
 * and clients that leave after uploading. Several tests end by showing that the server still
 * answers a good request.
 */
#include "support/contract_fixture.h"
#include "support/test_audio.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace local_server_test;

namespace {

// Answers the pair from multipartBody, content type first and body second, which is how
// transcribe() passes them. The file part always comes last. An empty `language` leaves the field
// out entirely; it is not sent as an empty value.
QPair<QByteArray, QByteArray> transcribeForm(const QByteArray& audio, bool postProcess,
                                             const QByteArray& language = {}, bool quoted = false) {
    QList<FormField> fields{{"enable_postprocessing", postProcess ? "true" : "false", {}, {}},
                            {"transcript_requested_at", "2026-12-14T05:29:44.123456Z", {}, {}}};
    if (!language.isEmpty()) fields.append({"language", language, {}, {}});
    fields.append({"file", audio, "recording.flac", "audio/flac"});
    return multipartBody(fields, quoted);
}

class TranscriptionContract : public ContractTest {
protected:
    // A fresh token per test keeps the tests from sharing state on the server.
    void SetUp() override { token_ = newToken(); }
    HttpResponse transcribe(const QPair<QByteArray, QByteArray>& form) {
        return http_.post(url(u"/main/v1/transcribe"_s), form.second, form.first, token_);
    }
    QString token_;
};

TEST_F(TranscriptionContract, RecognisesASpokenPhraseWordForWord) {
    // This test uses the quoted boundary; the others use the unquoted form.
    const auto response = transcribe(transcribeForm(spokenFlac(u"we will meet at the office tomorrow"_s), false, {}, true));
    ASSERT_EQ(response.status, 200) << response.body.toStdString();
    EXPECT_EQ(response.json().value(u"generated_text"_s).toString(), u"we will meet at the office tomorrow"_s);
    EXPECT_EQ(response.json().value(u"model"_s).toString(), u"pocketsphinx-en-us"_s);
}

TEST_F(TranscriptionContract, PostProcessingTurnsSpokenCommandsIntoCharacters) {
    const QByteArray audio = spokenFlac(u"call me tomorrow period new line open the door"_s);
    // The processed request names "en" while the raw one sends no language. So both the explicit
    // and the default language reach the engine.
    const auto processed = transcribe(transcribeForm(audio, true, "en"));
    ASSERT_EQ(processed.status, 200) << processed.body.toStdString();
    EXPECT_EQ(processed.json().value(u"generated_text"_s).toString(), u"call me tomorrow.\nopen the door"_s);
    const auto raw = transcribe(transcribeForm(audio, false));
    EXPECT_EQ(raw.json().value(u"generated_text"_s).toString(), u"call me tomorrow period new line open the door"_s);
}

TEST_F(TranscriptionContract, RefusesLanguagesTheEngineDoesNotHave) {
    const auto response = transcribe(transcribeForm(spokenFlac(u"open the door"_s), false, "de"));
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(response.errorCode(), u"UNSUPPORTED_LANGUAGE"_s);
}

TEST_F(TranscriptionContract, RefusesBadUploadsAndKeepsServing) {
    const QByteArray good = spokenFlac(u"open the door"_s);
    struct Case { const char* what; QPair<QByteArray, QByteArray> form; QString code; };
    // The good form's content type is reused by the "empty body" case, so that body still claims
    // to be multipart. The good body is kept for the final check.
    const auto [type, goodBody] = transcribeForm(good, false);
    // A valid FLAC at the wrong rate and channel count must give a different code from broken
    // bytes. That is why the stereo case uses real audio.
    const std::vector<Case> cases{
        {"truncated FLAC", transcribeForm(good.left(good.size() / 2), false), u"INVALID_AUDIO"_s},
        {"not FLAC", transcribeForm("RIFF....WAVEfmt ", false), u"INVALID_AUDIO"_s},
        {"44.1 kHz stereo", transcribeForm(spokenFlacAt(u"open the door"_s, 44100, 2), false), u"UNSUPPORTED_AUDIO_FORMAT"_s},
        {"no file part", multipartBody({{"enable_postprocessing", "false", {}, {}},
                                        {"transcript_requested_at", "2026-12-14T05:29:44.123Z", {}, {}}}), u"INVALID_REQUEST"_s},
        {"flag not a boolean", multipartBody({{"enable_postprocessing", "yes", {}, {}}, {"transcript_requested_at", "2026-12-14T05:29:44.123Z", {}, {}},
                              {"file", good, "recording.flac", "audio/flac"}}), u"INVALID_REQUEST"_s},
        {"empty body", {type, QByteArray()}, u"INVALID_REQUEST"_s},
        {"not multipart", {"application/json", "{}"}, u"INVALID_REQUEST"_s},
    };
    for (const auto& c : cases) {
        const auto response = transcribe(c.form);
        EXPECT_EQ(response.status, 400) << c.what << ": " << response.body.toStdString();
        EXPECT_EQ(response.errorCode(), c.code) << c.what;
    }
    // A good request after every refusal shows that none of them left the server unable to answer.
    const auto stillServing = transcribe({type, goodBody});
    EXPECT_EQ(stillServing.status, 200);
    EXPECT_EQ(stillServing.json().value(u"generated_text"_s).toString(), u"open the door"_s);
}

TEST_F(TranscriptionContract, BodiesOverTheLimitAreRefused) {
    // One byte over 64 MiB (67108865 bytes), so exactly the first size past the limit is refused.
    const QByteArray huge(64 * 1024 * 1024 + 1, 'x');
    const auto response = http_.post(url(u"/main/v1/transcribe"_s), huge, "multipart/form-data; boundary=x", token_);
    EXPECT_EQ(response.status, 413);
    EXPECT_EQ(response.errorCode(), u"PAYLOAD_TOO_LARGE"_s);
}

TEST_F(TranscriptionContract, AnEndlessUploadIsCutOffWithoutWaitingForItsEnd) {
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, static_cast<quint16>(url({}).port()));
    ASSERT_TRUE(socket.waitForConnected(10000));
    // Declares a 1 GiB body, far more than will ever be sent, so the server can only answer by
    // refusing early.
    socket.write("POST /main/v1/transcribe HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token_.toLatin1() +
                 "\r\nContent-Type: multipart/form-data; boundary=x\r\nContent-Length: 1073741824\r\n\r\n");
    const QByteArray chunk(1024 * 1024, 'x');
    QByteArray answer;
    // Sends at most 80 MiB, past the 64 MiB limit. The first 60 chunks wait only 1 ms for an
    // answer so that sending does not stall; later chunks wait 2 s each. The loop stops at the
    // first answer or when the connection closes.
    for (int sent = 0; sent < 80 && answer.isEmpty() && socket.state() == QAbstractSocket::ConnectedState; ++sent) {
        socket.write(chunk);
        socket.waitForBytesWritten(10000);
        if (socket.waitForReadyRead(sent < 60 ? 1 : 2000)) answer += socket.readAll();
    }
    while (answer.isEmpty() && socket.waitForReadyRead(10000)) answer += socket.readAll();
    // The server closes the connection after its answer; what arrived before that is still buffered.
    answer += socket.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.left(200).toStdString();
    EXPECT_TRUE(answer.contains("PAYLOAD_TOO_LARGE"));
}

TEST_F(TranscriptionContract, SixteenConcurrentTranscriptionsAreAllAnsweredCorrectly) {
    const auto [type, body] = transcribeForm(spokenFlac(u"call me tomorrow morning"_s), false);
    // One manager per request, so all sixteen are on the wire at once.
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    std::vector<QNetworkReply*> replies;
    int finished = 0;
    QEventLoop loop;
    for (int i = 0; i < 16; ++i) {
        managers.push_back(std::make_unique<QNetworkAccessManager>());
        QNetworkRequest request(url(u"/main/v1/transcribe"_s));
        request.setHeader(QNetworkRequest::ContentTypeHeader, type);
        request.setRawHeader("Authorization", "Bearer " + token_.toLatin1());
        QNetworkReply* reply = managers.back()->post(request, body);
        // Every reply counts as finished, errors included; the sixteenth quits the loop. The
        // managers stay alive in the vector so that the replies can still be read afterwards.
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
            if (++finished == 16) loop.quit();
        });
        replies.push_back(reply);
    }
    // A safety stop after 240 s; if it fires, fewer than 16 have finished and the assertion below
    // fails.
    QTimer::singleShot(240000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(finished, 16);
    for (QNetworkReply* reply : replies) {
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        EXPECT_EQ(QJsonDocument::fromJson(reply->readAll()).object().value(u"generated_text"_s).toString(),
                  u"call me tomorrow morning"_s);
    }
}

} // namespace

namespace {

TEST_F(TranscriptionContract, ClientsThatLeaveBeforeTheAnswerDoNotDisturbTheServer) {
    const auto [type, body] = transcribeForm(spokenFlac(u"open the door"_s), false);
    for (int i = 0; i < 4; ++i) {
        QNetworkAccessManager manager;
        QNetworkRequest request(url(u"/main/v1/transcribe"_s));
        request.setHeader(QNetworkRequest::ContentTypeHeader, type);
        request.setRawHeader("Authorization", "Bearer " + token_.toLatin1());
        QNetworkReply* reply = manager.post(request, body);
        QEventLoop loop;
        // Quits once the whole body has been sent (total is known and reached), so each abort
        // happens after the server has the full request. The 10 s timer caps the wait if that
        // signal never comes.
        QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&](qint64 sent, qint64 total) {
            if (total > 0 && sent == total) loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        reply->abort();
        // The reply is deleted before its manager goes out of scope at the end of the iteration.
        delete reply;
    }
    // Queued behind the abandoned ones, whose answers go to connections that are gone.
    const auto after = transcribe({type, body});
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(after.json().value(u"generated_text"_s).toString(), u"open the door"_s);
    // A different endpoint must answer too, not only transcription.
    EXPECT_EQ(http_.get(url(u"/auth/v1/user/get_user"_s), token_).status, 200);
}

} // namespace
