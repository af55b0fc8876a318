/*
 * Sends one recording's audio and transcripts to the backend for training and reports the outcome
 * through the state and errorMessage subjects. submitForTraining sets loading, reads the row by
 * id, then reads its audio file, and hands both to upload. upload posts them through the backend's
 * manual gateway and writes the returned training id and the submitted status back into the row.
 * Every failing step ends in the error state: a missing row or file shows a toast, while only an
 * upload failure fills errorMessage and is logged.
 */
#include "talvo_app/blocs/recording_details/submit_for_training_modal.h"

#include "orvel_components/base/toasts/toast_builder.h"
#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"
#include "talvo_db/app/dao/recordings_dao.h"

#include <QCoreApplication>

namespace talvo {

std::shared_ptr<SubmitForTrainingModal> SubmitForTrainingModal::create(std::shared_ptr<AppDatabase> database,
                                                                       std::shared_ptr<RecordingFileStore> fileStore,
                                                                       RecordingId id,
                                                                       std::shared_ptr<TalvoBackendBloc> backendBloc) {
    // The constructor is private, so create is the only way to get an instance; the shared_ptr it
    // returns is what shared_from_this in both coroutines needs.
    return std::shared_ptr<SubmitForTrainingModal>(
        new SubmitForTrainingModal(std::move(database), std::move(fileStore), std::move(id), std::move(backendBloc)));
}

SubmitForTrainingModal::SubmitForTrainingModal(std::shared_ptr<AppDatabase> database,
                                               std::shared_ptr<RecordingFileStore> fileStore, RecordingId id,
                                               std::shared_ptr<TalvoBackendBloc> backendBloc)
    : database_(std::move(database)), fileStore_(std::move(fileStore)), id_(std::move(id)),
      backendBloc_(std::move(backendBloc)) {}

QCoro::Task<> SubmitForTrainingModal::submitForTraining() {
    // Keeps the modal alive across the awaits below, even if its owner lets go of it while a read
    // or the upload is still running.
    auto self = shared_from_this();
    state_.add(SubmitForTrainingModalState::loading);

    // The row is read afresh on each attempt, so the upload carries the texts as stored at that
    // moment.
    auto read = database_->recordingsDao()->getRecording(id_);
    const std::optional<Recording> recording = co_await std::move(read);
    if (!recording) {
        state_.add(SubmitForTrainingModalState::error);
        orvel::ToastBuilder::showSimpleToast(
            QCoreApplication::translate("SubmitForTrainingModal", "Aufzeichnung nicht gefunden."));
        co_return;
    }

    QByteArray bytes;
    bool readable = true;
    // Any exception from reading the file, whatever its type, is treated as a missing file; its
    // text is dropped.
    try {
        auto readFile = fileStore_->readFileBinary(fileReference(*recording));
        bytes = co_await std::move(readFile);
    } catch (...) {
        readable = false;
    }
    if (!readable) {
        state_.add(SubmitForTrainingModalState::error);
        orvel::ToastBuilder::showSimpleToast(
            QCoreApplication::translate("SubmitForTrainingModal", "Aufzeichnungsdatei nicht gefunden."));
        co_return;
    }

    // The upload failure is kept as an exception_ptr so its text can be shown and logged below.
    std::exception_ptr failure;
    try {
        auto sending = upload(*recording, std::move(bytes));
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString text = orvel::errorText(failure);
        // The message is set before the state turns to error, so a listener reacting to error
        // already finds it. It is never cleared, so after a later success it still holds the old
        // text.
        errorMessage_.add(text);
        state_.add(SubmitForTrainingModalState::error);
        orvel::logLine(text);
        co_return;
    }
    // Success is reported only after both the upload and the row update have finished.
    state_.add(SubmitForTrainingModalState::success);
}

QCoro::Task<> SubmitForTrainingModal::upload(Recording recording, QByteArray bytes) {
    auto self = shared_from_this();
    const BackendManualGateway gateway = backendBloc_->manualGateway();
    MainSubmitForTrainingBody body{recording.model,
                                   recording.generatedText,
                                   recording.editedText,
                                   recording.createdAt,
                                   std::move(bytes),
                                   fileExtension(recording.fileType),
                                   mediaType(recording.fileType)};
    auto submitting = gateway.submitForTraining(std::move(body));
    const MainSubmitForTrainingResult result = co_await std::move(submitting);

    // Only the id, the cloud id and the status are set on this change. If this write throws, the
    // backend already holds the recording but the attempt ends in the error state.
    RecordingsTableCompanion change;
    change.id = recording.id;
    change.cloudRecordingId = CloudRecordingId(result.trainingId);
    change.status = RecordingStatus::submitted;
    auto updating = database_->recordingsDao()->updateRecording(std::move(change));
    co_await std::move(updating);
}

} // namespace talvo
