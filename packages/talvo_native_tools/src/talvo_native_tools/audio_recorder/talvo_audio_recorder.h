#pragma once

#include "talvo_native_tools/audio_backend/audio_backend.h"
#include "talvo_native_tools/audio_recorder/amplitude_stream.h"
#include "talvo_native_tools/audio_recorder/audio_models.h"

#include <QCoroTask>
#include <QList>

#include <chrono>
#include <memory>
#include <optional>

namespace talvo {

// The narrow capture service dictation needs: one file per take in 16 kHz mono FLAC, level samples,
// the input devices. Failures of the platform recorder pass through with their texts. The recorder of
// the audio module is made at the first take or pre-warm; without the module a take fails with
// `audioBackendUnavailableText()` and the device list is empty.
class TalvoAudioRecorder : public std::enable_shared_from_this<TalvoAudioRecorder> {
public:
    static std::shared_ptr<TalvoAudioRecorder> create();

    QCoro::Task<> start(QString path, AudioEncoder encoder, std::optional<InputDevice> device);
    QCoro::Task<std::optional<QString>> stop();
    QCoro::Task<bool> preWarm(std::optional<InputDevice> device);
    QCoro::Task<> reset();
    QCoro::Task<> dispose();
    std::shared_ptr<AmplitudeStream> streamAmplitude(std::chrono::milliseconds interval);
    QCoro::Task<QList<InputDevice>> listInputDevices();

    // The platform recorder in place now (replaced by `reset`). Throws when the audio module is missing.
    AudioInputCapture& capture();

private:
    TalvoAudioRecorder() = default;
    std::optional<Amplitude> pollAmplitude();

    std::unique_ptr<AudioInputCapture> capture_;
};

} // namespace talvo
