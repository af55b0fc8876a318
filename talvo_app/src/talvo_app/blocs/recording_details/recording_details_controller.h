#pragma once

#include "orvel_utils/data_subject/data_subject.h"
#include "orvel_utils/data_subject/subscription.h"
#include "talvo_app/blocs/recording_details/submit_for_training_modal.h"
#include "talvo_db/app/app_database.h"
#include "talvo_db/models/data/recording.h"
#include "talvo_db/recording_file_store/recording_file_store.h"
#include "talvo_native_tools/audio_player/talvo_audio_player.h"
#include "talvo_server/talvo_backend_bloc.h"

#include <QCoroTask>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace talvo {

// Where the save-as dialog put the file, or nothing when the user cancelled it.
using SaveLocationChooser =
    std::function<std::optional<QString>(const QString& suggestedName, const QString& extension, const QString& mediaType)>;

// One opened recording of the details screen: its live row, its player, the transcript being edited and
// the training section.
class RecordingDetailsController : public std::enable_shared_from_this<RecordingDetailsController> {
public:
    static constexpr std::chrono::milliseconds saveDelay{250};

    // Fails with "Aufnahme nicht gefunden" when the history has no such row.
    static QCoro::Task<std::shared_ptr<RecordingDetailsController>> create(std::shared_ptr<AppDatabase> database,
                                                                          std::shared_ptr<TalvoBackendBloc> backendBloc,
                                                                          std::shared_ptr<RecordingFileStore> fileStore,
                                                                          RecordingId id);

    const RecordingId& id() const { return id_; }
    // The transcript as the editor holds it.
    const QString& text() const { return text_; }
    orvel::DataSubject<Recording>& recording() { return recording_; }
    // Empty until the player has loaded the file.
    orvel::DataSubject<std::shared_ptr<TalvoAudioPlayer>>& player() { return player_; }
    const std::shared_ptr<SubmitForTrainingModal>& training() const { return training_; }
    bool isClosed() const { return closed_; }

    // Saves the whole text 250 ms after the last change.
    void onTextChanged(const QString& text);
    // Writes a copy of the audio file where the chooser says; nothing when it says nowhere.
    QCoro::Task<> saveFile(SaveLocationChooser chooser);
    // "talvo-recording-<local date>-<id>", without the extension.
    QString suggestedFileName() const;
    // A pending save still happens after closing.
    void close();

private:
    RecordingDetailsController(std::shared_ptr<AppDatabase> database, std::shared_ptr<RecordingFileStore> fileStore,
                               Recording recording, std::shared_ptr<SubmitForTrainingModal> training);
    QCoro::Task<> init();
    QCoro::Task<> saveText(QString text);

    std::shared_ptr<AppDatabase> database_;
    std::shared_ptr<RecordingFileStore> fileStore_;
    RecordingId id_;
    QString text_;
    orvel::DataSubject<Recording> recording_;
    orvel::DataSubject<std::shared_ptr<TalvoAudioPlayer>> player_{nullptr};
    std::shared_ptr<SubmitForTrainingModal> training_;
    orvel::Subscription subscription_;
    QTimer saveTimer_;
    // Keeps this controller alive while a save is pending, so closing does not drop it.
    std::shared_ptr<RecordingDetailsController> pendingSave_;
    bool closed_ = false;
};

} // namespace talvo
