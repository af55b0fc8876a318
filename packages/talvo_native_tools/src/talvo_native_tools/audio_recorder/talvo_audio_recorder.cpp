/*
 * Forwards dictation's recording calls to one AudioInputCapture from the loaded audio back end; it
 * is created the first time capture() is needed and dropped by reset. Each coroutine first takes a
 * shared_ptr to itself, so the recorder stays alive while the task runs. That requires ownership
 * by a shared_ptr, which the private constructor and create enforce. Amplitude streams hold only a
 * weak pointer and yield nothing once the recorder is gone.
 */
#include "talvo_native_tools/audio_recorder/talvo_audio_recorder.h"

#include "talvo_native_tools/audio_backend/audio_backend_loader.h"

namespace talvo {

std::shared_ptr<TalvoAudioRecorder> TalvoAudioRecorder::create() {
    return std::shared_ptr<TalvoAudioRecorder>(new TalvoAudioRecorder());
}

AudioInputCapture& TalvoAudioRecorder::capture() {
    if (!capture_) {
        capture_ = requireAudioBackend().createCapture();
    }
    return *capture_;
}

QCoro::Task<> TalvoAudioRecorder::start(QString path, AudioEncoder, std::optional<InputDevice> device) {
    auto self = shared_from_this();
    auto& recorder = capture();
    callAudioBackend([&] { recorder.start(path, device); });
    co_return;
}

QCoro::Task<std::optional<QString>> TalvoAudioRecorder::stop() {
    auto self = shared_from_this();
    if (!capture_) {
        // Before any take or pre-warm there is no capture, so stopping returns an empty optional.
        co_return std::nullopt;
    }
    co_return callAudioBackend([&] { return capture_->stop(); });
}

QCoro::Task<bool> TalvoAudioRecorder::preWarm(std::optional<InputDevice> device) {
    auto self = shared_from_this();
    // Checking the back end first keeps capture() from being reached, since it would throw without
    // the module.
    if (!audioBackend()) {
        co_return false; // the loader said why; the take will say it to the user
    }
    auto& recorder = capture();
    co_return callAudioBackend([&] { return recorder.prepare(device); });
}

QCoro::Task<> TalvoAudioRecorder::reset() {
    auto self = shared_from_this();
    if (capture_) {
        // The capture is disposed before it is dropped, and the next capture() asks the back end
        // for a new one.
        capture_->dispose();
        capture_.reset();
    }
    co_return;
}

QCoro::Task<> TalvoAudioRecorder::dispose() {
    auto self = shared_from_this();
    // Unlike reset, dispose keeps the disposed capture, so a later call reuses the same object.
    if (capture_) {
        capture_->dispose();
    }
    co_return;
}

std::shared_ptr<AmplitudeStream> TalvoAudioRecorder::streamAmplitude(std::chrono::milliseconds interval) {
    // A weak pointer lets the stream outlive the recorder without keeping it alive; polls then
    // give nullopt.
    std::weak_ptr<TalvoAudioRecorder> weak = weak_from_this();
    return AmplitudeStream::create(
        [weak]() -> std::optional<Amplitude> {
            auto self = weak.lock();
            return self ? self->pollAmplitude() : std::nullopt;
        },
        interval);
}

std::optional<Amplitude> TalvoAudioRecorder::pollAmplitude() {
    // No level is reported unless a take is running.
    if (!capture_ || !capture_->isRecording()) {
        return std::nullopt;
    }
    return capture_->takeAmplitude();
}

QCoro::Task<QList<InputDevice>> TalvoAudioRecorder::listInputDevices() {
    auto self = shared_from_this();
    AudioBackend* backend = audioBackend();
    // Without a back end the list is empty rather than an error.
    co_return backend ? backend->inputDevices() : QList<InputDevice>{};
}

} // namespace talvo
