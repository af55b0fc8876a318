/*
 * Handles two multipart POST endpoints that take an audio upload. The transcribe route
 * authenticates the user, validates the form fields and submits the file part to the transcription
 * pool. The pool's callback later answers with the text, optionally passed through
 * applySpokenCommands, and the model name. The training route also requires the user's consent and
 * checks the text fields and the file's media type. It then stores a TrainingSample and replies
 * with its id. Each helper throws an ApiError that ends the handler with that status.
 */
#include "local_server/auth/bearer_auth.h"
#include "local_server/http/field_limits.h"
#include "local_server/http/multipart.h"
#include "local_server/routes/server_context.h"
#include "local_server/speech/spoken_commands.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {

QString requiredText(const MultipartForm& form, const QString& name) {
    const auto value = form.text(name);
    // An absent field is a 400; a present but empty field is returned as empty.
    if (!value) throw ApiError::badRequest(u"The form field \"%1\" is missing."_s.arg(name));
    return *value;
}

BodySlice requiredFile(const MultipartForm& form, const Request& request) {
    const auto* file = form.part(u"file"_s);
    // A part without a file name counts as no file.
    if (!file || file->fileName.isEmpty()) throw ApiError::badRequest(u"The form has no \"file\" part."_s);
    // The file is passed on as an offset and size into request.upload.
    return BodySlice{request.upload, file->offset, file->size};
}

MultipartForm uploadForm(const Request& request) {
    // The content-type header is needed for the multipart boundary.
    return MultipartForm::parse(request.header("content-type"), *request.upload);
}

// Recordings are kept for training only while the user allows it in their settings.
void requireTrainingConsent(const User& user) {
    if (!user.useRecordingsForTraining) {
        throw ApiError(
            403, u"TRAINING_CONSENT_REQUIRED"_s,
            u"Recordings are used for training only with your consent; it is off in your settings."_s);
    }
}

void requireDateTime(QString text, const QString& field) {
    // Microseconds may follow the milliseconds; the check needs only the milliseconds.
    static const QRegularExpression extraDigits(u"(\\.\\d{3})\\d+"_s);
    // Example: a fraction ".123456" is cut to ".123"; the backreference keeps the first three
    // digits so ISODateWithMs can parse it.
    text.replace(extraDigits, u"\\1"_s);
    if (!QDateTime::fromString(text, Qt::ISODateWithMs).isValid()) {
        throw ApiError::badRequest(u"The form field \"%1\" must be an ISO 8601 date-time."_s.arg(field));
    }
}

bool parseFlag(const QString& text) {
    // Only the exact lowercase words are accepted; "True" or "1" is a 400. The message names the
    // one field this is used for.
    if (text == u"true"_s) return true;
    if (text == u"false"_s) return false;
    throw ApiError::badRequest(u"The form field \"enable_postprocessing\" must be true or false."_s);
}

// The recogniser knows English only: no language, "en" and its regional forms are accepted.
void requireSupportedLanguage(const std::optional<QString>& language) {
    if (!language || language->isEmpty()) return;
    const QString code = language->toLower();
    // Example: "EN-gb" lowercases to "en-gb" and passes; "eng" or "de" is refused.
    if (code == u"en"_s || code.startsWith(u"en-"_s) || code.startsWith(u"en_"_s)) return;
    throw ApiError(400, u"UNSUPPORTED_LANGUAGE"_s,
                   u"This server transcribes English only; the language \"%1\" is not available."_s.arg(*language));
}

// Stored file names take their extension from this table, never from the client's file name.
QString extensionFor(const QByteArray& mediaType) {
    // Parameters after ";" are dropped, so "audio/ogg; codecs=opus" maps to "ogg".
    const QByteArray type = mediaType.split(';').first().trimmed().toLower();
    if (type == "audio/flac" || type == "audio/x-flac") return u"flac"_s;
    if (type == "audio/wav" || type == "audio/x-wav" || type == "audio/wave") return u"wav"_s;
    if (type == "audio/ogg" || type == "audio/opus") return u"ogg"_s;
    if (type == "audio/mpeg") return u"mp3"_s;
    if (type == "audio/webm") return u"webm"_s;
    if (type == "audio/mp4" || type == "audio/aac") return u"m4a"_s;
    throw ApiError(400, u"UNSUPPORTED_MEDIA_TYPE"_s, u"The audio file's media type is not accepted."_s);
}

void answerTranscription(const Reply& reply, const TranscriptionOutcome& outcome, bool postProcess,
                         const QString& model, const QElapsedTimer& sinceRequest) {
    // The server's own share of a dictation's latency, for client-side measurements to subtract.
    qInfo("transcription answered in %lld ms", static_cast<long long>(sinceRequest.elapsed()));
    // A nonzero errorStatus marks a failed job; its status, code and message become the error
    // reply.
    if (outcome.errorStatus != 0) {
        reply.error(ApiError(outcome.errorStatus, outcome.errorCode, outcome.errorMessage));
        return;
    }
    const QString text = postProcess ? applySpokenCommands(outcome.text) : outcome.text;
    reply.json(200, QJsonObject{{u"generated_text"_s, text}, {u"model"_s, model}});
}

} // namespace

void addTranscriptionRoutes(HttpRouter& router, ServerContext& context) {
    router.route(Method::Post, u"/main/v1/transcribe"_s, BodyKind::Multipart,
                 [&context](const Request& request, const Reply& reply) {
                     QElapsedTimer sinceRequest;
                     // Started first so the logged time includes authentication and form parsing;
                     // the timer is copied into the callback.
                     sinceRequest.start();
                     (void)requireUser(request, context.accounts);
                     const auto form = uploadForm(request);
                     // All fields are checked before submit, so a bad flag, date or language costs
                     // no transcription work.
                     const bool postProcess = parseFlag(requiredText(form, u"enable_postprocessing"_s));
                     requireDateTime(requiredText(form, u"transcript_requested_at"_s),
                                     u"transcript_requested_at"_s);
                     requireSupportedLanguage(form.text(u"language"_s));
                     // Copied so the callback carries the model name itself instead of reading
                     // context later.
                     const QString model = context.modelName;
                     const bool accepted = context.transcriptions.submit(
                         requiredFile(form, request),
                         [reply, postProcess, model, sinceRequest](const TranscriptionOutcome& outcome) {
                             answerTranscription(reply, outcome, postProcess, model, sinceRequest);
                         });
                     // When submit refuses the job, the handler answers 503 itself.
                     if (!accepted) {
                         throw ApiError(503, u"SERVER_BUSY"_s,
                                        u"Too many transcriptions are waiting; try again shortly."_s);
                     }
                 });

    router.route(Method::Post, u"/main/v1/submit_for_training"_s, BodyKind::Multipart,
                 [&context](const Request& request, const Reply& reply) {
                     const User user = requireUser(request, context.accounts);
                     requireTrainingConsent(user);
                     const auto form = uploadForm(request);
                     TrainingSample sample;
                     sample.model = requiredText(form, u"model"_s);
                     field_limits::require(sample.model, field_limits::kModel, u"model"_s);
                     sample.generatedText = requiredText(form, u"generated_text"_s);
                     sample.userEditedText = form.text(u"user_edited_text"_s);
                     sample.transcriptRequestedAt = requiredText(form, u"transcript_requested_at"_s);
                     requireDateTime(sample.transcriptRequestedAt, u"transcript_requested_at"_s);
                     const FormPart& file = *form.part(u"file"_s);
                     sample.audio = requiredFile(form, request);
                     // The stored media type is cut to 100 bytes. The extension comes only from
                     // the type table, so an unlisted type is a 400.
                     sample.mediaType = QString::fromLatin1(file.contentType.left(100));
                     sample.fileExtension = extensionFor(file.contentType);
                     // This runs after the media type check, so an empty file with an unlisted
                     // type reports the type.
                     if (sample.audio.size == 0)
                         throw ApiError::badRequest(u"The audio file is empty."_s);
                     reply.json(200, QJsonObject{{u"training_id"_s,
                                                  context.content.addTrainingSample(user.id, sample)}});
                 });
}

} // namespace local_server
