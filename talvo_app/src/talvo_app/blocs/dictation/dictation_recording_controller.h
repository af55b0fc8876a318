#pragma once

#include "talvo_app/blocs/dictation/dictation_recording_status.h"
#include "talvo_app/blocs/dictation/paste_order.h"
#include "talvo_app/blocs/pending/pending_takes_bloc.h"

#include "orvel_utils/data_subject/data_subject.h"
#include "orvel_utils/data_subject/subscription.h"
#include "plugin_runtime/binary_messenger.h"
#include "talvo_db/app/app_database.h"
#include "talvo_db/app_settings/app_settings_bloc.h"
#include "talvo_db/models/data/recording.h"
#include "talvo_db/recording_file_store/recording_file_store.h"
#include "talvo_native_tools/audio_recorder/amplitude_calculator.h"
#include "talvo_native_tools/audio_recorder/amplitude_stream.h"
#include "talvo_native_tools/audio_recorder/audio_models.h"
#include "talvo_native_tools/audio_recorder/dictation_controller.h"
#include "talvo_native_tools/audio_recorder/stopwatch.h"
#include "talvo_server/talvo_backend_bloc.h"

#include <QCoroTask>
#include <QList>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace talvo {

// What the application takes from the machine for dictation; tests bring their own clock and paste channel.
struct DictationRecordingEnvironment {
    // Judges the single-key and minimum-length rules.
    MonotonicClock clock = systemMonotonicClock();
    // Serves the "desktop_autopaste" channel; the native plugin host's messenger when null.
    plugin_runtime::BinaryMessenger* pasteMessenger = nullptr;
};

// The state machine of one dictation: capture into a new file, decide on release whether the take counts,
// read it back, have it transcribed, paste the text and store the take in the history.
class DictationRecordingController : public std::enable_shared_from_this<DictationRecordingController> {
public:
    // A release this soon after the start is the press of a short tap: the take goes on.
    static constexpr std::chrono::milliseconds singleKeyEventLimit{150};
    // The shortest take that is sent for transcription.
    static constexpr std::chrono::milliseconds minimumRecordingLength{250};
    // Lets the last words reach the file before the capture stops.
    static constexpr std::chrono::milliseconds stopDelay{50};
    static constexpr std::chrono::milliseconds amplitudeInterval{75};

    static std::shared_ptr<DictationRecordingController> create(std::shared_ptr<AppDatabase> database, AppSession appSession,
                                                                 std::shared_ptr<AppSettingsBloc> appSettingsBloc,
                                                                 std::shared_ptr<TalvoBackendBloc> backendBloc,
                                                                 std::shared_ptr<RecordingFileStore> recordingFileStore,
                                                                 DictationRecordingEnvironment environment = {});

    QCoro::Task<> startRecording(RecordingId recordingId, std::optional<InputDevice> device);
    QCoro::Task<> stopRecording(bool isKeyUpEvent);
    void clearValues();
    void preWarmAudioInput(std::optional<InputDevice> device);

    const std::shared_ptr<DictationController>& dictationController() const { return dictationController_; }
    orvel::DataSubject<DictationRecordingStatus>& recordingStatus() { return recordingStatus_; }
    // Display levels from 0 to 1 of the current take, oldest first; absent before the first sample.
    orvel::DataSubject<std::optional<QList<double>>>& amplitudeHistory() { return amplitudeHistory_; }
    // Null when the last failure is not one the screen explains.
    orvel::DataSubject<std::shared_ptr<const TranscribeError>>& transcribeError() { return transcribeError_; }

    bool startBlocked() const { return startBlocked_; }
    bool stopBlocked() const { return stopBlocked_; }
    const std::optional<RecordingId>& currentRecordingId() const { return currentRecordingId_; }
    // Where a take that could not be transcribed is kept; without it such a take is only reported.
    void setPendingTakes(std::shared_ptr<PendingTakesBloc> pendingTakes) {
        pendingTakes_ = std::move(pendingTakes);
    }

private:
    DictationRecordingController(std::shared_ptr<AppDatabase> database, AppSession appSession,
                                 std::shared_ptr<AppSettingsBloc> appSettingsBloc,
                                 std::shared_ptr<TalvoBackendBloc> backendBloc,
                                 std::shared_ptr<RecordingFileStore> recordingFileStore,
                                 DictationRecordingEnvironment environment);

    // The takes overlap once a stopped one is being transcribed: only the newest take moves the status, so
    // the screen never shows an older take's outcome while a newer one records.
    void publishStatus(std::uint64_t take, DictationRecordingStatus status);
    void listenToAmplitude();
    void cancelAmplitudeSubscription();
    QCoro::Task<> rejectTooShortTake(std::uint64_t take);
    QCoro::Task<> finishTake(std::uint64_t take, std::uint64_t pastePlace);
    QCoro::Task<MainCreateTranscriptResult> transcribe(QByteArray bytes, std::chrono::microseconds duration);
    void failTake(std::uint64_t take, bool ownsCapture, const QString& errorText);
    static PendingTake pendingTakeOf(const RecordingId& id, const AppSettings& current);
    // Nothing when the take is kept; otherwise why it could not be.
    QCoro::Task<std::optional<QString>> keepPending(PendingTake kept, std::exception_ptr failure);
    void autoPasteText(const QString& text, std::optional<qint64> spokenIn);
    const AppSettings& settings() const;

    AppSession appSession_;
    std::shared_ptr<AppDatabase> database_;
    std::shared_ptr<RecordingFileStore> recordingFileStore_;
    std::shared_ptr<TalvoBackendBloc> backendBloc_;
    std::shared_ptr<AppSettingsBloc> appSettingsBloc_;
    DictationRecordingEnvironment environment_;
    std::shared_ptr<DictationController> dictationController_;
    orvel::DataSubject<DictationRecordingStatus> recordingStatus_{DictationRecordingStatus::initial};
    orvel::DataSubject<std::optional<QList<double>>> amplitudeHistory_{std::nullopt};
    std::shared_ptr<AmplitudeStream> amplitudeStream_;
    std::optional<orvel::Subscription> amplitudeSubscription_;
    orvel::DataSubject<std::shared_ptr<const TranscribeError>> transcribeError_{nullptr};
    bool startBlocked_ = false;
    bool stopBlocked_ = false;
    std::optional<RecordingId> currentRecordingId_;

    // Counts start attempts; the newest one owns the status.
    std::uint64_t latestTake_ = 0;
    PasteOrder pasteOrder_;
    // The window each take in the paste line was spoken into, by its place (absent: cannot be told).
    std::map<std::uint64_t, std::optional<qint64>> spokenIn_;
    std::shared_ptr<PendingTakesBloc> pendingTakes_;
};

} // namespace talvo
