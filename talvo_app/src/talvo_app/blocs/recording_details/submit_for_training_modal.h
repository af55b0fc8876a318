#pragma once

#include "orvel_utils/data_subject/data_subject.h"
#include "talvo_db/app/app_database.h"
#include "talvo_db/models/ids/recording_ids.h"
#include "talvo_db/recording_file_store/recording_file_store.h"
#include "talvo_server/talvo_backend_bloc.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace talvo {

enum class SubmitForTrainingModalState { initial, loading, success, error };

// The training section of one loaded recording: sends its audio and transcripts to the backend and keeps
// the outcome of the last attempt.
class SubmitForTrainingModal : public std::enable_shared_from_this<SubmitForTrainingModal> {
public:
    static std::shared_ptr<SubmitForTrainingModal> create(std::shared_ptr<AppDatabase> database,
                                                          std::shared_ptr<RecordingFileStore> fileStore, RecordingId id,
                                                          std::shared_ptr<TalvoBackendBloc> backendBloc);

    orvel::DataSubject<SubmitForTrainingModalState>& state() { return state_; }
    // The text form of the failure of the last attempt; empty until one failed.
    orvel::DataSubject<std::optional<QString>>& errorMessage() { return errorMessage_; }

    QCoro::Task<> submitForTraining();

private:
    SubmitForTrainingModal(std::shared_ptr<AppDatabase> database, std::shared_ptr<RecordingFileStore> fileStore,
                           RecordingId id, std::shared_ptr<TalvoBackendBloc> backendBloc);
    QCoro::Task<> upload(Recording recording, QByteArray bytes);

    std::shared_ptr<AppDatabase> database_;
    std::shared_ptr<RecordingFileStore> fileStore_;
    RecordingId id_;
    std::shared_ptr<TalvoBackendBloc> backendBloc_;
    orvel::DataSubject<SubmitForTrainingModalState> state_{SubmitForTrainingModalState::initial};
    orvel::DataSubject<std::optional<QString>> errorMessage_{std::nullopt};
};

} // namespace talvo
