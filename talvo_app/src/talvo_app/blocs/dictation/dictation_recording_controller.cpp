/*
 * Runs one dictation take after another through a DictationController. startRecording opens a FLAC
 * file for a new take, and stopRecording decides whether a release ends it. finishTake then stops
 * the capture, reads the bytes back, has the backend transcribe them, hands the text to the paste
 * line and inserts the history row. startBlocked_, stopBlocked_ and currentRecordingId_ belong to
 * the take holding the capture and are lowered once its bytes are read, so a new take can record
 * while an older one is still being transcribed. Each start bumps latestTake_, and only that
 * newest take may move recordingStatus_. Texts leave through pasteOrder_, whose callback looks up
 * the window stored for that place in spokenIn_ and calls autoPasteText.
 */
#include "talvo_app/blocs/dictation/dictation_recording_controller.h"

#include "desktop_autopaste/desktop_autopaste.h"
#include "orvel_components/base/toasts/toast_builder.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"
#include "talvo_app/blocs/dictation/transcript_request.h"
#include "talvo_app/blocs/pending/pending_reason.h"
#include "talvo_db/app/dao/recordings_dao.h"
#include "talvo_native_tools/plugin_host/native_plugin_host.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCoroTimer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

namespace talvo {
namespace {

using std::chrono::milliseconds;

// Qt's default coarse timers may end a 50 ms wait after 45 ms.
QCoro::Task<> waitPrecisely(milliseconds duration) {
    // The timer lives in the coroutine frame, so it stays alive across the await; single-shot ends
    // the wait at the first timeout.
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    co_await qCoro(timer).waitForTimeout();
}

// Milliseconds since the timer started, as text for the log lines.
QString elapsedMs(const QElapsedTimer& timer) { return QString::number(timer.elapsed()); }

// Started and not awaited; the channel's failure, raised at once or reported later, ends here. A reply of
// false means the native side could not put the text at the cursor either, so it is a failure too.
QCoro::Task<> pasteThroughChannel(plugin_runtime::BinaryMessenger* messenger, bool typing, QString text) {
    // Stays empty on success; any text here means the paste failed and leads to the log line and
    // error toast below.
    QString failure;
    try {
        DesktopAutopaste autopaste(*messenger);
        // typing true sends the text through pasteIntoCursor, false through
        // pasteIntoCursorViaClipboard; both answer with a bool.
        auto paste = typing ? autopaste.pasteIntoCursor(text) : autopaste.pasteIntoCursorViaClipboard(text);
        if (!co_await std::move(paste)) {
            failure = orvel::errorText(orvel::Exception(QCoreApplication::translate(
                "DictationRecordingController", "Der Text konnte nicht am Cursor eingefügt werden")));
        }
    } catch (...) {
        // Catches failures from building the channel wrapper, starting the call or awaiting it, so
        // nothing escapes this fire-and-forget task.
        failure = orvel::errorText(std::current_exception());
    }
    if (!failure.isEmpty()) {
        orvel::logLine(QStringLiteral("Error pasting text: ") + failure);
        orvel::ToastBuilder::showAutoCloseToast(
            QCoreApplication::translate("DictationRecordingController", "Fehler beim Einfügen des Textes"),
            {.subtitle = failure, .type = orvel::ToastType::error});
    }
}

// Pastes only when the window the user spoke into still has the focus; when another window has it now
// (a slow server, a later take), the text waits on the clipboard instead of landing in the wrong place.
QCoro::Task<> pasteWhereSpoken(plugin_runtime::BinaryMessenger* messenger, bool typing, QString text,
                               std::optional<qint64> spokenIn) {
    // With no recorded window there is nothing to compare, so the text is pasted straight away.
    if (spokenIn) {
        auto windowTask = DesktopAutopaste(*messenger).activeWindow();
        const std::optional<qint64> focused = co_await std::move(windowTask);
        // An unknown current window also falls through to the paste. Only two known, different ids
        // divert the text: spoken in 17, focus now on 42, so the text goes to the clipboard with
        // an info toast.
        if (focused && *focused != *spokenIn) {
            orvel::logLine(QCoreApplication::translate(
                "DictationRecordingController",
                "Der Fokus ist zu einem anderen Fenster gewechselt: Der Text liegt in der Zwischenablage"));
            QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
            orvel::ToastBuilder::showAutoCloseToast(
                QCoreApplication::translate("DictationRecordingController",
                                            "Text in die Zwischenablage kopiert"),
                {.subtitle = QCoreApplication::translate(
                     "DictationRecordingController",
                     "Das Fenster, in dem Sie diktiert haben, hat nicht mehr den Fokus.")});
            co_return;
        }
    }
    co_await pasteThroughChannel(messenger, typing, std::move(text));
}

} // namespace

std::shared_ptr<DictationRecordingController> DictationRecordingController::create(
    std::shared_ptr<AppDatabase> database, AppSession appSession, std::shared_ptr<AppSettingsBloc> appSettingsBloc,
    std::shared_ptr<TalvoBackendBloc> backendBloc, std::shared_ptr<RecordingFileStore> recordingFileStore,
    DictationRecordingEnvironment environment) {
    // The constructor is private and the object goes straight into a shared_ptr, which
    // shared_from_this and weak_from_this in the coroutines require.
    std::shared_ptr<DictationRecordingController> controller(
        new DictationRecordingController(std::move(database), std::move(appSession), std::move(appSettingsBloc),
                                         std::move(backendBloc), std::move(recordingFileStore), std::move(environment)));
    // Not awaited, so create returns at once; startRecording makes the folder again before each
    // take anyway.
    orvel::fireAndForget(controller->recordingFileStore_->createDirectory());
    return controller;
}

DictationRecordingController::DictationRecordingController(
    std::shared_ptr<AppDatabase> database, AppSession appSession,
    std::shared_ptr<AppSettingsBloc> appSettingsBloc, std::shared_ptr<TalvoBackendBloc> backendBloc,
    std::shared_ptr<RecordingFileStore> recordingFileStore, DictationRecordingEnvironment environment)
    : appSession_(std::move(appSession)), database_(std::move(database)),
      recordingFileStore_(std::move(recordingFileStore)), backendBloc_(std::move(backendBloc)),
      appSettingsBloc_(std::move(appSettingsBloc)), environment_(std::move(environment)),
      dictationController_(DictationController::create(TalvoAudioRecorder::create(), environment_.clock)),
      pasteOrder_([this](std::uint64_t place, const QString& text) {
          const auto window = spokenIn_.find(place);
          std::optional<qint64> spokenIn;
          if (window != spokenIn_.end()) {
              spokenIn = window->second;
              spokenIn_.erase(window);
          }
          autoPasteText(text, spokenIn);
      }) {
    // Tests pass their own messenger; otherwise the native plugin host's is used.
    if (!environment_.pasteMessenger) {
        environment_.pasteMessenger = &NativePluginHost::instance().messenger();
    }
}

void DictationRecordingController::preWarmAudioInput(std::optional<InputDevice> device) {
    // Only an explicitly chosen device is warmed up; absent means the system default and nothing
    // is started.
    if (device) {
        orvel::fireAndForget(dictationController_->recorder()->preWarm(std::move(device)));
    }
}

// Writes initial straight to recordingStatus_, without the newest-take check of publishStatus.
void DictationRecordingController::clearValues() {
    currentRecordingId_.reset();
    recordingStatus_.add(DictationRecordingStatus::initial);
    dictationController_->clear();
}

void DictationRecordingController::publishStatus(std::uint64_t take, DictationRecordingStatus status) {
    // Example: take 3 reaches finished while take 4 records; latestTake_ is 4, so take 3's status
    // is dropped and the screen keeps showing take 4.
    if (take == latestTake_) {
        recordingStatus_.add(status);
    }
}

QCoro::Task<> DictationRecordingController::startRecording(RecordingId recordingId, std::optional<InputDevice> device) {
    // Keeps the controller alive across every suspension of this coroutine; the same holds in the
    // other coroutines below.
    auto self = shared_from_this();
    // Up from the start of one take until its bytes are read back or it fails, so a press
    // meanwhile is ignored.
    if (startBlocked_) {
        orvel::logLine(QStringLiteral("Start recording is blocked"));
        co_return;
    }
    if (dictationController_->recordingActive().value()) {
        orvel::logLine(QStringLiteral("Already recording, cannot start a new recording"));
        co_return;
    }
    // Raised before the first co_await, so a second call arriving while the folder, path or
    // recorder is awaited stops at the check above.
    startBlocked_ = true;
    // Counted before anything can fail, so even a failed start becomes the newest take and
    // silences older takes' status.
    const std::uint64_t take = ++latestTake_;
    try {
        // The previous take's level graph and error are cleared before this take publishes
        // anything.
        amplitudeHistory_.add(std::nullopt);
        transcribeError_.add(nullptr);
        cancelAmplitudeSubscription();
        currentRecordingId_ = recordingId;
        publishStatus(take, DictationRecordingStatus::initial);
        const RecordingFileReference reference{recordingId, RecordingFileType::flac};
        // The folder is made when the controller is, but the user or a clean-up tool may have removed it
        // since; without it the recorder cannot create the take's file.
        auto folderTask = recordingFileStore_->createDirectory();
        co_await std::move(folderTask);
        auto pathTask = recordingFileStore_->getRecordingPath(reference);
        const QString path = co_await std::move(pathTask);
        auto startTask = dictationController_->startRecording(path, AudioEncoder::flac, std::move(device));
        co_await std::move(startTask);
        publishStatus(take, DictationRecordingStatus::recording);
        listenToAmplitude();
    } catch (...) {
        const QString failure = orvel::errorText(std::current_exception());
        orvel::ToastBuilder::showSimpleToast(
            QCoreApplication::translate("DictationRecordingController", "Fehler beim Starten der Aufnahme"),
            failure);
        orvel::logLine(QStringLiteral("Error starting recording: ") + failure);
        // Undoes a half-started capture and lowers both flags so the next press can try again; the
        // take number stays used.
        dictationController_->resetRecorder();
        currentRecordingId_.reset();
        startBlocked_ = false;
        stopBlocked_ = false;
        cancelAmplitudeSubscription();
    }
}

void DictationRecordingController::listenToAmplitude() {
    // One list per take, growing by one value per sample; the calculator smooths over the take.
    auto calculator = std::make_shared<AmplitudeCalculator>();
    auto levels = std::make_shared<QList<double>>();
    amplitudeStream_ = dictationController_->recorder()->streamAmplitude(amplitudeInterval);
    // The controller owns the subscription, so the callback holds only a weak pointer; a strong
    // one would keep the controller alive through its own field.
    std::weak_ptr<DictationRecordingController> weak = weak_from_this();
    amplitudeSubscription_ = amplitudeStream_->listen([weak, calculator, levels](const Amplitude& amplitude) {
        if (auto self = weak.lock()) {
            // Each sample appends one smoothed level and publishes the whole list so far; after 10
            // samples the subject carries 10 values.
            levels->append(calculator->addValue(amplitude.current));
            self->amplitudeHistory_.add(*levels);
        }
    });
}

void DictationRecordingController::cancelAmplitudeSubscription() {
    amplitudeSubscription_.reset();
    amplitudeStream_.reset();
}

QCoro::Task<> DictationRecordingController::stopRecording(bool isKeyUpEvent) {
    auto self = shared_from_this();
    // Raised by finishTake for the length of the stop, so another release or click during it is
    // ignored.
    if (stopBlocked_) {
        orvel::logLine(QStringLiteral("Cant stop, Stop recording is blocked"));
        co_return;
    }
    if (!dictationController_->recordingActive().value()) {
        orvel::logLine(QStringLiteral("No recording in progress, cannot stop recording"));
        co_return;
    }
    // Whole milliseconds, truncated: a take of 249.9 ms is still too short.
    const auto elapsed = std::chrono::duration_cast<milliseconds>(dictationController_->stopwatch().elapsed());
    // Example with the 150 ms limit: a key-up at 120 ms is the release of the tap that started the
    // take, so recording goes on; a key-up at 150 ms or later ends it.
    if (isKeyUpEvent && elapsed < singleKeyEventLimit) {
        orvel::logLine(QStringLiteral("Stopping recording measured as single key event"));
        co_return;
    }
    // Example: a click at 200 ms is under 250 ms and rejected; at 300 ms the take is finished.
    if (elapsed < minimumRecordingLength) {
        co_await rejectTooShortTake(latestTake_);
        co_return;
    }
    // The paste place is reserved here, before any await, so places are taken in the order takes
    // are stopped, whatever order their transcripts arrive in.
    co_await finishTake(latestTake_, pasteOrder_.reserve());
}

QCoro::Task<> DictationRecordingController::rejectTooShortTake(std::uint64_t take) {
    auto self = shared_from_this();
    // The too-short error is published for the screen; the status turns to error only if this take
    // is still the newest.
    transcribeError_.add(std::make_shared<RecordingTooShortTranscribeError>());
    publishStatus(take, DictationRecordingStatus::error);
    // Lowered before the awaits so the user can start again right away.
    startBlocked_ = false;
    stopBlocked_ = false;
    cancelAmplitudeSubscription();
    // Copied now, because a take started during the stop would overwrite currentRecordingId_.
    const std::optional<RecordingId> rejected = currentRecordingId_;
    try {
        auto stopTask = dictationController_->stopRecording();
        co_await std::move(stopTask);
        // Its file goes now: a file left without row or pending entry counts as an interrupted take.
        if (rejected) {
            auto removing = recordingFileStore_->deleteRecording({*rejected, RecordingFileType::flac});
            co_await std::move(removing);
        }
    } catch (...) {
        // Failures to stop or delete are only logged; the take is already marked as an error.
        orvel::logLine(QStringLiteral("Error stopping recording: ") + orvel::errorText(std::current_exception()));
    }
    // The flags are already down: a new take may have started while the capture stopped.
    if (take == latestTake_) {
        dictationController_->clear();
        currentRecordingId_.reset();
    }
}

QCoro::Task<> DictationRecordingController::finishTake(std::uint64_t take, std::uint64_t pastePlace) {
    auto self = shared_from_this();
    // Until the file has been read back the capture is this take's; afterwards a new take may use it.
    bool ownsCapture = true;
    // Set once the text went to pasteOrder_; with it the failure path releases the place only if
    // still held, so each reserved place is released exactly once.
    bool pasteReleased = false;
    // Set once the take's audio is safely read back: from then on a failure keeps it as a pending take.
    std::optional<PendingTake> keptTake;
    // Kept in a variable because co_await is not allowed inside a catch handler, and keepPending
    // is awaited below.
    std::exception_ptr failure;
    try {
        stopBlocked_ = true;
        if (!currentRecordingId_) {
            throw orvel::Exception(QCoreApplication::translate("DictationRecordingController",
                                                               "The take being stopped has no recording id"));
        }
        // The id is taken and cleared at once; from here the take lives only in this coroutine's
        // locals.
        const RecordingId recordingId = *currentRecordingId_;
        currentRecordingId_.reset();
        cancelAmplitudeSubscription();
        co_await waitPrecisely(stopDelay);

        auto stopTask = dictationController_->stopRecording();
        const std::optional<QString> path = co_await std::move(stopTask);
        orvel::logLine(QStringLiteral("Recording stopped, path: ") + path.value_or(QStringLiteral("null")));
        // The window the user spoke into: the text goes only there.
        auto windowTask = DesktopAutopaste(*environment_.pasteMessenger).activeWindow();
        // Asked after the capture stopped, so it is the window focused at release; stored under
        // the paste place for the pasteOrder_ callback.
        spokenIn_[pastePlace] = co_await std::move(windowTask);
        if (!path) {
            orvel::logLine(QStringLiteral("Recording stopped but path is null"));
            publishStatus(take, DictationRecordingStatus::error);
            startBlocked_ = false;
            stopBlocked_ = false;
            spokenIn_.erase(pastePlace);
            // Released with no text so the reserved place is not left open.
            pasteOrder_.release(pastePlace, std::nullopt);
            co_return;
        }

        publishStatus(take, DictationRecordingStatus::loadingData);
        QElapsedTimer readTimer;
        readTimer.start();
        auto readTask = dictationController_->getRecordingBytes(*path);
        const QByteArray bytes = co_await std::move(readTask);
        orvel::logLine(QStringLiteral("File reading took: ") + elapsedMs(readTimer) + QStringLiteral(" ms"));

        // From here the capture belongs to no take: both flags drop and clearValues resets the
        // recorder, so a new take may start while this one is transcribed.
        currentRecordingId_.reset();
        startBlocked_ = false;
        stopBlocked_ = false;
        clearValues();
        // Later failures leave flags and capture alone in failTake.
        ownsCapture = false;
        // Built only now that the bytes exist; a failure before this point has no audio to keep.
        keptTake = pendingTakeOf(recordingId, settings());

        // Published after clearValues, which had set the status back to initial.
        publishStatus(take, DictationRecordingStatus::converting);
        // The take's length sets how long the server may take to answer, so it is known before the upload.
        auto durationTask = dictationController_->getRecordingDurationFromBytes(AudioFileType::flac, bytes);
        const std::chrono::microseconds duration = co_await std::move(durationTask);
        orvel::logLine(QStringLiteral("Recording duration: ") + durationText(duration));
        // Truncated to whole milliseconds: 2 499 800 µs become 2 499 ms, as in the request body.
        keptTake->duration = std::chrono::duration_cast<milliseconds>(duration);

        auto transcribeTask = transcribe(bytes, duration);
        const MainCreateTranscriptResult result = co_await std::move(transcribeTask);
        publishStatus(take, DictationRecordingStatus::finished);

        pasteReleased = true;
        // Handed to the paste line as soon as the transcript is in, before the history row is
        // written, so a failing insert does not hold back the paste.
        pasteOrder_.release(pastePlace, result.generatedText);

        // The cloud id is built from the local recording id's value; the row starts in the waiting
        // status.
        auto row = RecordingsTableCompanion::insert(CloudRecordingId(recordingId.value()), appSession_.id, result.model,
                                                    result.generatedText, RecordingStatus::waiting,
                                                    RecordingFileType::flac, duration, recordingId);
        auto insertTask = database_->recordingsDao()->insertRecording(std::move(row));
        co_await std::move(insertTask);
        // Cleared only after the row exists; if the insert throws, keptTake is still set and the
        // take is kept as pending.
        keptTake.reset();
        if (pendingTakes_) {
            pendingTakes_->serverAnswered();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    // Example: the transcript request throws, pasteReleased is still false, and the place is
    // released with no text.
    if (!pasteReleased) {
        spokenIn_.erase(pastePlace);
        pasteOrder_.release(pastePlace, std::nullopt);
    }
    QString failureText = orvel::errorText(failure);
    // Keeping needs both read-back audio and a pending-takes bloc; otherwise the failure is only
    // reported by failTake.
    if (keptTake && pendingTakes_) {
        const std::optional<QString> notKept = co_await keepPending(*keptTake, failure);
        // Kept: keepPending already showed its warning toast, so only the status changes and
        // failTake's error toast is skipped.
        if (!notKept) {
            publishStatus(take, DictationRecordingStatus::error);
            co_return;
        }
        failureText += QCoreApplication::translate("DictationRecordingController",
                                                   "\nDie Aufnahme konnte nicht aufbewahrt werden: ") +
                       *notKept;
    }
    // With ownsCapture false after the read-back, the flags and recorder stay with whatever take
    // holds them now.
    failTake(take, ownsCapture, failureText);
}

QCoro::Task<std::optional<QString>> DictationRecordingController::keepPending(PendingTake kept,
                                                                              std::exception_ptr failure) {
    auto self = shared_from_this();
    orvel::logLine(orvel::errorText(failure));
    // The reason derived from the failure is stored with the take and shown in the warning toast.
    kept.reason = pendingReason(failure);
    try {
        auto keepTask = pendingTakes_->keep(kept);
        co_await std::move(keepTask);
    } catch (...) {
        // Nothing kept (a full disk, say): the failure is shown with why, and the audio file stays for the
        // start-up scan to find.
        const QString why = orvel::errorText(std::current_exception());
        orvel::logLine(QStringLiteral("Could not keep the take: ") + why);
        co_return why;
    }
    orvel::ToastBuilder::showAutoCloseToast(
        QCoreApplication::translate("DictationRecordingController", "Aufnahme aufbewahrt: ") + kept.reason,
        {.subtitle = QCoreApplication::translate("DictationRecordingController",
                                                 "Sie steht in der Historie und wird erneut gesendet."),
         .type = orvel::ToastType::warning});
    co_return std::nullopt;
}

PendingTake DictationRecordingController::pendingTakeOf(const RecordingId& id, const AppSettings& current) {
    PendingTake kept{id};
    // The time of read-back, not of the press; the settings in force now are stored with the take.
    kept.createdAt = QDateTime::currentDateTime();
    kept.enablePostProcessing = current.enablePostProcessing;
    kept.language = transcriptLanguage(current);
    return kept;
}

QCoro::Task<MainCreateTranscriptResult>
DictationRecordingController::transcribe(QByteArray bytes, std::chrono::microseconds duration) {
    auto self = shared_from_this();
    // A copy, so a settings change during the upload does not alter this request.
    const AppSettings current = settings();
    MainCreateTranscriptBody body =
        flacTranscriptBody(std::move(bytes), std::chrono::duration_cast<milliseconds>(duration),
                           current.enablePostProcessing, transcriptLanguage(current));
    QElapsedTimer timer;
    timer.start();
    const BackendManualGateway gateway = backendBloc_->manualGateway();
    auto request = gateway.createTranscript(std::move(body));
    MainCreateTranscriptResult result = co_await std::move(request);
    orvel::logLine(QStringLiteral("Transcript creation took: ") + elapsedMs(timer) + QStringLiteral(" ms"));
    co_return result;
}

void DictationRecordingController::failTake(std::uint64_t take, bool ownsCapture, const QString& failure) {
    orvel::logLine(failure);
    // Error status only for the newest take; the toast is shown in every case.
    publishStatus(take, DictationRecordingStatus::error);
    orvel::ToastBuilder::showAutoCloseToast(
        QCoreApplication::translate("DictationRecordingController", "Fehler während der Aufnahme"),
        {.subtitle = failure, .type = orvel::ToastType::error});
    // Once the file was read back, the flags and the capture may belong to a newer take: leave them alone.
    if (ownsCapture) {
        currentRecordingId_.reset();
        startBlocked_ = false;
        stopBlocked_ = false;
        dictationController_->clear();
        cancelAmplitudeSubscription();
    }
}

const AppSettings& DictationRecordingController::settings() const {
    const auto& current = appSettingsBloc_->appSettings().value();
    // Before settings are loaded the defaults apply; the reference points either into the settings
    // subject's value or at the defaults.
    return current ? *current : AppSettings::defaults();
}

void DictationRecordingController::autoPasteText(const QString& text, std::optional<qint64> spokenIn) {
    // Nothing recognised: pasting nothing (or typing a blank) would only disturb the other program.
    if (text.trimmed().isEmpty()) {
        orvel::logLine(QStringLiteral("No text recognised: nothing pasted"));
        return;
    }
    switch (settings().autoPasteType) {
    // Both cursor modes go through pasteWhereSpoken and its focus check; they differ only in the
    // typing flag.
    case AutoPasteType::cursorViaClipboard:
        orvel::fireAndForget(pasteWhereSpoken(environment_.pasteMessenger, false, text, spokenIn));
        break;
    case AutoPasteType::cursorLegacy:
        orvel::fireAndForget(pasteWhereSpoken(environment_.pasteMessenger, true, text, spokenIn));
        break;
    case AutoPasteType::clipboard:
        // Plain clipboard mode skips the focus check, as nothing is put into another window.
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
        break;
    case AutoPasteType::none:
        break;
    }
}

} // namespace talvo
