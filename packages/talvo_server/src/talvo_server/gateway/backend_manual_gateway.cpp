/*
 * Sends the two audio uploads as hand-built multipart requests. The public methods read the
 * session token once and pass it, with the API, to free coroutines. Those coroutines check the
 * media type, add the text fields and a "file" part, and send through the API's sender. They
 * require exactly status 200 and read a JSON object's required strings. Transcription waits for
 * the answer for twice the audio's length, and on refusal it throws TranscriptRefusedError
 * carrying serverErrorMessage. Training throws a plain orvel::Exception.
 */
#include "talvo_server/gateway/backend_manual_gateway.h"

#include "orvel_auth/http/json_reader.h"
#include "orvel_auth/utils/iso_date_time.h"
#include "orvel_utils/utils/error_text.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace talvo {

namespace {

// Holds the file part of an upload: its Content-Type, its filename extension and its bytes.
struct UploadFile {
    QString mediaType;
    QString fileExtension;
    QByteArray bytes;
};

// The trimmed text must be type/subtype, optionally followed by ";name=value" parameters, where a
// value is a token or a quoted string. For example, "audio/webm; codecs=opus" passes and "audio
// webm" throws. The check runs before any request is built.
QByteArray checkedMediaType(const QString& mediaType) {
    static const QRegularExpression token(
        QStringLiteral(R"(^[!#$%&'*+.^_`|~0-9A-Za-z-]+/[!#$%&'*+.^_`|~0-9A-Za-z-]+(\s*;\s*[!#$%&'*+.^_`|~0-9A-Za-z-]+=("[^"]*"|[!#$%&'*+.^_`|~0-9A-Za-z-]+))*$)"));
    if (!token.match(mediaType.trimmed()).hasMatch()) {
        throw orvel::Exception(QStringLiteral("Invalid media type: ") + mediaType);
    }
    return mediaType.trimmed().toUtf8();
}

// The name is placed inside the quotes as it is; every caller here passes a fixed literal.
QHttpPart textPart(const QByteArray& name, const QString& value) {
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=\"" + name + "\"");
    part.setBody(value.toUtf8());
    return part;
}

// Builds the request and sends it; the token is read once, by the caller, before this runs. With an
// answer wait the upload is watched in phases (see orvel::HttpTimeouts), else by one transfer timeout.
QCoro::Task<orvel::HttpResponse> upload(std::shared_ptr<TalvoBackendApi> api, QString path,
                                        QList<QPair<QByteArray, QString>> fields, UploadFile file,
                                        std::optional<QString> token,
                                        std::optional<std::chrono::milliseconds> answerWait = std::nullopt) {
    const QByteArray contentType = checkedMediaType(file.mediaType);
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
        multipart->append(textPart(name, value));
    }
    QHttpPart filePart;
    // The server always sees the part named "file" with the filename "recording.<extension>".
    filePart.setRawHeader("Content-Disposition",
                          "form-data; name=\"file\"; filename=\"recording." + file.fileExtension.toUtf8() + "\"");
    filePart.setRawHeader("Content-Type", contentType);
    filePart.setBody(file.bytes);
    multipart->append(filePart);

    QList<QPair<QByteArray, QByteArray>> headers;
    // With no token, the request is still sent, just without an Authorization header.
    if (token) {
        headers.append({"Authorization", "Bearer " + token->toUtf8()});
    }
    // The text of the base URL with the path appended as it is: no slash handling here.
    const QUrl url(api->baseUrl().toString() + path);
    if (answerWait) {
        co_return co_await api->sender().sendPhasedUpload(url, headers, multipart, *answerWait);
    }
    co_return co_await api->sender().sendMultipart(url, headers, multipart);
}

// Invalid JSON and valid non-object JSON (an array, a string) both end in the same JsonFormatError
// naming the type.
QJsonObject jsonObject(const QByteArray& body, const QString& typeName) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        throw orvel::JsonFormatError(typeName + QStringLiteral(": the response body is not a JSON object"));
    }
    return document.object();
}

QCoro::Task<MainCreateTranscriptResult> createTranscriptWith(std::shared_ptr<TalvoBackendApi> api,
                                                             std::optional<QString> token, MainCreateTranscriptBody body) {
    // The flag is sent as the text "true" or "false". The request time is stamped in UTC when the
    // fields are built.
    QList<QPair<QByteArray, QString>> fields{
        {"enable_postprocessing", body.enablePostProcessing ? QStringLiteral("true") : QStringLiteral("false")},
        {"transcript_requested_at", transcriptRequestedAtNow()},
    };
    // The language field is left out entirely when none is given.
    if (body.language) {
        fields.append({"language", *body.language});
    }
    UploadFile file{body.mediaType, body.fileExtension, body.bytes};
    // The answer wait is twice the take: for example, a 45 s recording allows 90 s.
    const auto response = co_await upload(api, QStringLiteral("/main/v1/transcribe"), fields, std::move(file),
                                          token, 2 * body.audioDuration);
    // Any other status, including other 2xx codes, is a refusal. The body's message is kept for
    // the caller.
    if (response.statusCode != 200) {
        throw TranscriptRefusedError(response.statusCode, response.reasonPhrase,
                                     serverErrorMessage(response.body));
    }
    const orvel::JsonReader r(jsonObject(response.body, QStringLiteral("MainCreateTranscriptResult")),
                              QStringLiteral("MainCreateTranscriptResult"));
    co_return MainCreateTranscriptResult{r.requireString(QStringLiteral("model")), r.requireString(QStringLiteral("generated_text"))};
}

QCoro::Task<MainSubmitForTrainingResult> submitForTrainingWith(std::shared_ptr<TalvoBackendApi> api,
                                                               std::optional<QString> token, MainSubmitForTrainingBody body) {
    QList<QPair<QByteArray, QString>> fields{{"model", body.model}, {"generated_text", body.generatedText}};
    if (body.userEditedText) {
        fields.append({"user_edited_text", *body.userEditedText});
    }
    // This timestamp is converted to local time before formatting, unlike the UTC stamp used for
    // transcription.
    fields.append({"transcript_requested_at", orvel::formatIsoDateTime(body.transcriptRequestedAt.toLocalTime())});
    UploadFile file{body.mediaType, body.fileExtension, body.bytes};
    // No answer wait is given, so this upload is watched by the single transfer timeout.
    const auto response = co_await upload(api, QStringLiteral("/main/v1/submit_for_training"), fields, std::move(file), token);
    // Only the status and reason go into the message; the body is not read.
    if (response.statusCode != 200) {
        throw orvel::Exception(QStringLiteral("Failed to submit recording for training: %1, %2")
                                   .arg(response.statusCode)
                                   .arg(response.reasonPhrase));
    }
    const orvel::JsonReader r(jsonObject(response.body, QStringLiteral("MainSubmitForTrainingResult")),
                              QStringLiteral("MainSubmitForTrainingResult"));
    co_return MainSubmitForTrainingResult{r.requireString(QStringLiteral("training_id"))};
}

} // namespace

QString transcriptRequestedAtNow() { return orvel::formatIsoDateTime(QDateTime::currentDateTimeUtc()); }

// With no current session, no token is sent.
std::optional<QString> BackendManualGateway::getToken() const {
    const auto session = authBloc_->apiController()->currentSession();
    return session ? std::optional(session->token) : std::nullopt;
}

// getToken runs here, when the call is made, before the coroutine starts. A later change of
// session does not affect this upload.
QCoro::Task<MainCreateTranscriptResult> BackendManualGateway::createTranscript(MainCreateTranscriptBody body) const {
    return createTranscriptWith(api_, getToken(), std::move(body));
}

QCoro::Task<MainSubmitForTrainingResult> BackendManualGateway::submitForTraining(MainSubmitForTrainingBody body) const {
    return submitForTrainingWith(api_, getToken(), std::move(body));
}

// Invalid JSON yields an empty object, so every candidate is undefined and the result is empty.
// The candidates are tried in order: error.message, then message, then detail. For example,
// {"message":"  ","detail":"Bad file"} gives "Bad file".
QString serverErrorMessage(const QByteArray& body) {
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    const QJsonValue nested =
        object.value(QStringLiteral("error")).toObject().value(QStringLiteral("message"));
    for (const QJsonValue& candidate :
         {nested, object.value(QStringLiteral("message")), object.value(QStringLiteral("detail"))}) {
        if (candidate.isString() && !candidate.toString().trimmed().isEmpty()) {
            return candidate.toString().trimmed();
        }
    }
    return {};
}

} // namespace talvo
