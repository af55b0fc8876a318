#pragma once

#include <QCoreApplication>

#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/data_subject/data_subject.h"
#include "orvel_utils/data_subject/subscription.h"
#include "talvo_app/blocs/dictation/dictation_recording_controller.h"
#include "talvo_app/blocs/dictation/history_scroll_controller.h"
#include "talvo_db/app/app_database.h"
#include "talvo_db/app_settings/app_settings_bloc.h"
#include "talvo_db/models/data/recording.h"
#include "talvo_db/recording_file_store/recording_file_store.h"
#include "talvo_native_tools/audio_recorder/audio_models.h"
#include "talvo_server/talvo_backend_bloc.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace talvo {

// The front of dictation for the signed-in application: start and stop requests from the hotkey, the
// dictation device and the record button, the input devices and the chosen one, and the history list's
// scroll position.
class DictationBloc : public orvel::BlocBase, public std::enable_shared_from_this<DictationBloc> {
public:
    // The info toast when the chosen microphone is gone and the default one is used instead.
    static QString kChosenMicrophoneMissingTitle() {
        return QCoreApplication::translate("DictationBloc", "Gewähltes Mikrofon nicht verfügbar");
    }

    static std::shared_ptr<DictationBloc> create(std::shared_ptr<AppDatabase> database, AppSession appSession,
                                                 std::shared_ptr<AppSettingsBloc> appSettingsBloc,
                                                 std::shared_ptr<TalvoBackendBloc> backendBloc,
                                                 std::shared_ptr<RecordingFileStore> recordingFileStore);
    // The same with the machine's clock and paste channel chosen by the caller (tests).
    static std::shared_ptr<DictationBloc> create(std::shared_ptr<AppDatabase> database, AppSession appSession,
                                                 std::shared_ptr<AppSettingsBloc> appSettingsBloc,
                                                 std::shared_ptr<TalvoBackendBloc> backendBloc,
                                                 std::shared_ptr<RecordingFileStore> recordingFileStore,
                                                 DictationRecordingEnvironment environment);

    QCoro::Task<> startRecording();
    QCoro::Task<> stopRecording(bool isKeyUpEvent = false);
    // How long a program that draws no screen waits before it looks at the microphones.
    static constexpr std::chrono::milliseconds kHiddenStartDeviceDelay{3000};

    // Reads the system's microphones again; it also happens by itself whenever they change, once watched.
    QCoro::Task<> reloadInputDevices();
    // Starts following the system's microphones (and reads them); called once the first screen is drawn,
    // by the first take or read, or a few seconds after the start. Later calls do nothing.
    void watchInputDevices();
    bool watchingInputDevices() const;

    // The chosen device when it is in the loaded list; absent means the system's default input.
    std::optional<InputDevice> selectedInputDevice() const;
    // Whether a take is being recorded right now (the capture's recording flag).
    bool recordingActive() const;

    const AppSession& appSession() const;
    const std::shared_ptr<AppDatabase>& database() const;
    const std::shared_ptr<RecordingFileStore>& recordingFileStore() const;
    const std::shared_ptr<DictationRecordingController>& controller() const;
    HistoryScrollController& historyScrollController();
    orvel::DataSubject<QList<InputDevice>>& inputDevices();
    orvel::DataSubject<std::optional<QString>>& selectedInputDeviceId();

    static std::shared_ptr<DictationBloc> of(const QWidget* context) {
        return orvel::BlocProvider::of<DictationBloc>(context);
    }

private:
    // Starts following the system's microphones without reading them; false when already following.
    bool startFollowingDevices();
    DictationBloc() = default;
    void followChosenDevice();
    struct Members;
    std::shared_ptr<Members> m_;
};

} // namespace talvo
