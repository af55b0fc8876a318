#include "talvo_native_tools/audio_recorder/talvo_audio_recorder.h"

#include "talvo_native_tools/audio_recorder/input_devices.h"

namespace talvo {

std::shared_ptr<TalvoAudioRecorder> TalvoAudioRecorder::create() {
    return std::shared_ptr<TalvoAudioRecorder>(new TalvoAudioRecorder());
}

QCoro::Task<> TalvoAudioRecorder::start(QString path, AudioEncoder, std::optional<InputDevice> device) {
    auto self = shared_from_this();
    capture_->start(path, device);
    co_return;
}

QCoro::Task<std::optional<QString>> TalvoAudioRecorder::stop() {
    auto self = shared_from_this();
    co_return capture_->stop();
}

QCoro::Task<bool> TalvoAudioRecorder::preWarm(std::optional<InputDevice> device) {
    auto self = shared_from_this();
    co_return capture_->prepare(device);
}

QCoro::Task<> TalvoAudioRecorder::reset() {
    auto self = shared_from_this();
    capture_->dispose();
    capture_ = std::make_unique<AudioCapture>();
    co_return;
}

QCoro::Task<> TalvoAudioRecorder::dispose() {
    auto self = shared_from_this();
    capture_->dispose();
    co_return;
}

std::shared_ptr<AmplitudeStream> TalvoAudioRecorder::streamAmplitude(std::chrono::milliseconds interval) {
    std::weak_ptr<TalvoAudioRecorder> weak = weak_from_this();
    return AmplitudeStream::create(
        [weak]() -> std::optional<Amplitude> {
            auto self = weak.lock();
            return self ? self->pollAmplitude() : std::nullopt;
        },
        interval);
}

std::optional<Amplitude> TalvoAudioRecorder::pollAmplitude() {
    if (!capture_->isRecording()) {
        return std::nullopt;
    }
    return capture_->takeAmplitude();
}

QCoro::Task<QList<InputDevice>> TalvoAudioRecorder::listInputDevices() {
    auto self = shared_from_this();
    co_return listPlatformInputDevices();
}

} // namespace talvo
