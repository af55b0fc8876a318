#pragma once

#include "orvel_auth/orvel_auth_bloc.h"
#include "talvo_server/api/talvo_backend_api.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <chrono>

#include <memory>
#include <optional>

namespace talvo {

struct MainCreateTranscriptBody {
    QString mediaType;
    QString fileExtension;
    QByteArray bytes;
    bool enablePostProcessing = false;
    std::optional<QString> language;
    // The take's length: the server may need up to twice as long to answer (never less than a minute).
    std::chrono::milliseconds audioDuration{0};
};

// The server answered a transcription with a status other than 200.
class TranscriptRefusedError : public orvel::Exception {
public:
    TranscriptRefusedError(int statusCode, QString reasonPhrase, QString serverMessage = {})
        : orvel::Exception(QStringLiteral("Failed to create transcript: ") + reasonPhrase),
          statusCode(statusCode), reasonPhrase(std::move(reasonPhrase)),
          serverMessage(std::move(serverMessage)) {}
    int statusCode;
    QString reasonPhrase;
    // The explanation in the answer's body, where the server gave one.
    QString serverMessage;
};

// The message of an error answer's JSON body ({"error": {"message": ...}}, {"message": ...} or
// {"detail": ...}); empty when the body has none.
QString serverErrorMessage(const QByteArray& body);

struct MainCreateTranscriptResult {
    QString model;
    QString generatedText;
    bool operator==(const MainCreateTranscriptResult&) const = default;
};

struct MainSubmitForTrainingBody {
    QString model;
    QString generatedText;
    std::optional<QString> userEditedText;
    QDateTime transcriptRequestedAt;  // local time
    QByteArray bytes;
    QString fileExtension;
    QString mediaType;
};

struct MainSubmitForTrainingResult {
    QString trainingId;
    bool operator==(const MainSubmitForTrainingResult&) const = default;
};

// The two uploads that carry audio, built by hand as multipart requests. They take the session's
// token as it is (no refresh) and must be answered with exactly 200.
class BackendManualGateway {
public:
    BackendManualGateway(std::shared_ptr<TalvoBackendApi> api, std::shared_ptr<orvel::OrvelAuthBloc> authBloc)
        : api_(std::move(api)), authBloc_(std::move(authBloc)) {}

    QCoro::Task<MainCreateTranscriptResult> createTranscript(MainCreateTranscriptBody body) const;
    QCoro::Task<MainSubmitForTrainingResult> submitForTraining(MainSubmitForTrainingBody body) const;

private:
    std::optional<QString> getToken() const;

    std::shared_ptr<TalvoBackendApi> api_;
    std::shared_ptr<orvel::OrvelAuthBloc> authBloc_;
};

// The upload time of a transcript: UTC, milliseconds, "Z".
QString transcriptRequestedAtNow();

} // namespace talvo
