/*
 * Holds the dictation state of a signed-in session and hands takes to a
 * DictationRecordingController built from the same database, session, settings, backend and file
 * store. All state sits in one shared Members block, and every callback captures a weak pointer,
 * doing nothing once the bloc is gone. The chosen device id comes from the settings subject and
 * the device list from the recorder; selectedInputDevice joins the two. Device watching starts
 * once, through the first list read, watchInputDevices or a delayed timer, and then uses the
 * backend's watch callback plus a one-second poll.
 */
#include "talvo_app/blocs/dictation/dictation_bloc.h"

#include "orvel_components/base/toasts/toast_builder.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/log.h"
#include "talvo_native_tools/audio_backend/audio_backend_loader.h"

#include <QCoreApplication>
#include <QTimer>

namespace talvo {

struct DictationBloc::Members {
    explicit Members(AppSession session) : appSession(std::move(session)) {}
    AppSession appSession;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<AppSettingsBloc> appSettingsBloc;
    std::shared_ptr<RecordingFileStore> recordingFileStore;
    std::shared_ptr<TalvoBackendBloc> backendBloc;
    HistoryScrollController historyScrollController;
    std::shared_ptr<DictationRecordingController> controller;
    orvel::DataSubject<QList<InputDevice>> inputDevices{QList<InputDevice>{}};
    orvel::DataSubject<std::optional<QString>> selectedInputDeviceId{std::nullopt};
    orvel::Subscription settingsSubscription;
    // The system's microphones as they come and go (headsets plugged in and out). Qt 6.4 on PulseAudio
    // does not signal a removed source, though its list is current: a light look at the list each second
    // covers that. Watching starts the sound server's client, so it begins once the first screen is drawn
    // (or with the first take), not while the program is starting. Without the audio module there is
    // nothing to watch: following then only means the list (empty) was read.
    bool followingDevices = false;
    // Holds what the backend's watchInputs returned; it is released together with the members.
    std::unique_ptr<QObject> systemDevices;
    QTimer devicePoll;
    // False until the first list read completes. Until then followChosenDevice does nothing, and
    // startRecording reads the list first.
    bool devicesLoaded = false;
    // The last missing state that was reported, so the toast and the "back" log fire only when it
    // changes.
    bool chosenDeviceMissing = false;
};

std::shared_ptr<DictationBloc> DictationBloc::create(std::shared_ptr<AppDatabase> database, AppSession appSession,
                                                     std::shared_ptr<AppSettingsBloc> appSettingsBloc,
                                                     std::shared_ptr<TalvoBackendBloc> backendBloc,
                                                     std::shared_ptr<RecordingFileStore> recordingFileStore) {
    // Uses a default-constructed DictationRecordingEnvironment for the controller.
    return create(std::move(database), std::move(appSession), std::move(appSettingsBloc), std::move(backendBloc),
                  std::move(recordingFileStore), DictationRecordingEnvironment{});
}

std::shared_ptr<DictationBloc> DictationBloc::create(std::shared_ptr<AppDatabase> database, AppSession appSession,
                                                     std::shared_ptr<AppSettingsBloc> appSettingsBloc,
                                                     std::shared_ptr<TalvoBackendBloc> backendBloc,
                                                     std::shared_ptr<RecordingFileStore> recordingFileStore,
                                                     DictationRecordingEnvironment environment) {
    std::shared_ptr<DictationBloc> bloc(new DictationBloc());
    auto m = std::make_shared<Members>(std::move(appSession));
    m->database = std::move(database);
    m->appSettingsBloc = std::move(appSettingsBloc);
    m->recordingFileStore = std::move(recordingFileStore);
    m->backendBloc = std::move(backendBloc);
    // The controller gets the same shared objects the bloc keeps, so both work on one database,
    // session and settings bloc.
    m->controller = DictationRecordingController::create(m->database, m->appSession, m->appSettingsBloc, m->backendBloc,
                                                         m->recordingFileStore, std::move(environment));
    bloc->m_ = m;
    std::weak_ptr<DictationBloc> weak = bloc;
    m->settingsSubscription =
        m->appSettingsBloc->appSettings().listen([weak](const std::optional<AppSettings>& settings) {
            auto self = weak.lock();
            // A settings value of nullopt is ignored, so the last chosen device id stays.
            if (!self || !settings) {
                return;
            }
            self->m_->selectedInputDeviceId.add(settings->inputDeviceId);
            // Pre-warming gets the resolved device, which is nullopt until the list is loaded or
            // while the id is not in it.
            self->m_->controller->preWarmAudioInput(self->selectedInputDevice());
            self->followChosenDevice();
        });
    // The poll compares the id lists in order, so a reordered list also counts as a change and
    // triggers a reload.
    QObject::connect(&m->devicePoll, &QTimer::timeout, &m->devicePoll, [weak] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        QStringList known;
        for (const auto& device : self->m_->inputDevices.value()) {
            known << device.id;
        }
        QStringList current;
        // Without an audio backend the current list stays empty.
        if (AudioBackend* backend = audioBackend()) {
            for (const auto& device : backend->inputDevices()) {
                current << device.id;
            }
        }
        if (current != known) {
            orvel::fireAndForget(self->reloadInputDevices());
        }
    });
    // A program started hidden (at log-in) draws no screen; its microphones are looked at a little later.
    QTimer::singleShot(kHiddenStartDeviceDelay, &m->devicePoll, [weak] {
        if (auto self = weak.lock()) {
            self->watchInputDevices();
        }
    });
    return bloc;
}

void DictationBloc::watchInputDevices() {
    // Only the call that starts following reads the list; later calls do nothing.
    if (startFollowingDevices()) {
        orvel::fireAndForget(reloadInputDevices());
    }
}

bool DictationBloc::startFollowingDevices() {
    if (m_->followingDevices) {
        return false;
    }
    m_->followingDevices = true;
    AudioBackend* backend = audioBackend();
    if (!backend) {
        // Without a backend there is nothing to watch or poll, but following still counts as
        // started, so this is not tried again.
        return true;
    }
    std::weak_ptr<DictationBloc> weak = weak_from_this();
    m_->systemDevices = backend->watchInputs([weak] {
        if (auto self = weak.lock()) {
            orvel::fireAndForget(self->reloadInputDevices());
        }
    });
    // Polled every 1000 ms, in addition to the backend's watch callback.
    m_->devicePoll.start(1000);
    return true;
}

bool DictationBloc::watchingInputDevices() const {
    return m_->followingDevices;
}

QCoro::Task<> DictationBloc::startRecording() {
    // The strong reference keeps the bloc and its members alive across the suspensions below.
    auto self = shared_from_this();
    // A second start while a take is running is logged and ignored.
    if (recordingActive()) {
        orvel::logLine(QStringLiteral("Recording already in progress, cannot start a new one"));
        co_return;
    }
    if (!m_->devicesLoaded) {
        // The first take before the list was read still records from the chosen microphone.
        auto load = reloadInputDevices();
        co_await std::move(load);
    }
    // Each take gets a freshly generated id.
    const RecordingId id = RecordingId::generate();
    auto start = m_->controller->startRecording(id, selectedInputDevice());
    co_await std::move(start);
}

QCoro::Task<> DictationBloc::stopRecording(bool isKeyUpEvent) {
    auto self = shared_from_this();
    auto stop = m_->controller->stopRecording(isKeyUpEvent);
    co_await std::move(stop);
    // Runs only after the controller's stop has completed.
    m_->historyScrollController.scrollToNewest();
}

QCoro::Task<> DictationBloc::reloadInputDevices() {
    auto self = shared_from_this();
    startFollowingDevices(); // this read is the first one; no second read for the start of watching
    auto list = m_->controller->dictationController()->recorder()->listInputDevices();
    QList<InputDevice> devices = co_await std::move(list);
    // Read before devicesLoaded is set, so only the first completed read pre-warms here.
    const bool first = !m_->devicesLoaded;
    m_->inputDevices.add(std::move(devices));
    m_->devicesLoaded = true;
    if (first) {
        // Settings that arrived before the list named a device that could not be found yet.
        m_->controller->preWarmAudioInput(selectedInputDevice());
    }
    followChosenDevice();
}

// A chosen microphone that is gone (unplugged) gives way to the system's default, said once; when it is
// back, takes use it again.
void DictationBloc::followChosenDevice() {
    // Before the first list read every chosen device would look missing, so nothing is judged yet.
    if (!m_->devicesLoaded) {
        return;
    }
    // Missing means an id is chosen but not found in the list; with no chosen id it is never
    // missing. Example: "usb-1" is chosen and the list holds only "builtin", so missing is true.
    // The flag was false, so the toast shows once, and later calls return early until the device
    // is back.
    const bool missing = m_->selectedInputDeviceId.value().has_value() && !selectedInputDevice().has_value();
    if (missing == m_->chosenDeviceMissing) {
        return;
    }
    m_->chosenDeviceMissing = missing;
    if (!missing) {
        orvel::logLine(QStringLiteral("The chosen microphone is back"));
        m_->controller->preWarmAudioInput(selectedInputDevice());
        return;
    }
    AudioBackend* backend = audioBackend();
    // With no backend, or an empty default label, the toast says that no other microphone is
    // available.
    const QString fallback = backend ? backend->defaultInputLabel() : QString();
    orvel::logLine(QStringLiteral("The chosen microphone is gone; using the default input"));
    orvel::ToastBuilder::showAutoCloseToast(
        kChosenMicrophoneMissingTitle(),
        {.subtitle =
             fallback.isEmpty()
                 ? QCoreApplication::translate("DictationBloc", "Es ist kein anderes Mikrofon verfügbar.")
                 : QCoreApplication::translate("DictationBloc",
                                               "Stattdessen wird das Standardmikrofon verwendet: ") +
                       fallback,
         .type = orvel::ToastType::info});
}

std::optional<InputDevice> DictationBloc::selectedInputDevice() const {
    const auto& id = m_->selectedInputDeviceId.value();
    const auto& devices = m_->inputDevices.value();
    // No chosen id or an empty list both resolve to no device.
    if (!id || devices.isEmpty()) {
        return std::nullopt;
    }
    for (const auto& device : devices) {
        if (device.id == *id) {
            return device;
        }
    }
    return std::nullopt;
}

// Reads the current value of the recorder's active-recording subject.
bool DictationBloc::recordingActive() const { return m_->controller->dictationController()->recordingActive().value(); }

const AppSession& DictationBloc::appSession() const { return m_->appSession; }
const std::shared_ptr<AppDatabase>& DictationBloc::database() const { return m_->database; }
const std::shared_ptr<RecordingFileStore>& DictationBloc::recordingFileStore() const { return m_->recordingFileStore; }
const std::shared_ptr<DictationRecordingController>& DictationBloc::controller() const { return m_->controller; }
HistoryScrollController& DictationBloc::historyScrollController() { return m_->historyScrollController; }
orvel::DataSubject<QList<InputDevice>>& DictationBloc::inputDevices() { return m_->inputDevices; }
orvel::DataSubject<std::optional<QString>>& DictationBloc::selectedInputDeviceId() { return m_->selectedInputDeviceId; }

} // namespace talvo
