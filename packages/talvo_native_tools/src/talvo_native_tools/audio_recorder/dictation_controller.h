#pragma once

#include "talvo_native_tools/audio_recorder/audio_models.h"
#include "talvo_native_tools/audio_recorder/stopwatch.h"
#include "talvo_native_tools/audio_recorder/talvo_audio_recorder.h"

#include "orvel_utils/data_subject/data_subject.h"

#include <QByteArray>
#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace talvo {

// The recording flag, the stopwatch of the running take and access to the finished file.
class DictationController : public std::enable_shared_from_this<DictationController> {
public:
    // The stopwatch runs on `clock` (the steady clock unless a test brings its own).
    static std::shared_ptr<DictationController> create(std::shared_ptr<TalvoAudioRecorder> recorder,
                                                       MonotonicClock clock = systemMonotonicClock());

    QCoro::Task<> startRecording(QString path, AudioEncoder encoder, std::optional<InputDevice> device);
    QCoro::Task<std::optional<QString>> stopRecording();
    void clear();
    void resetRecorder();
    QCoro::Task<QByteArray> getRecordingBytes(QString path);
    QCoro::Task<std::chrono::microseconds> getRecordingDurationFromBytes(AudioFileType fileType, QByteArray bytes);

    const std::shared_ptr<TalvoAudioRecorder>& recorder() const { return recorder_; }
    const Stopwatch& stopwatch() const { return stopwatch_; }
    orvel::DataSubject<bool>& recordingActive() { return recordingActive_; }

private:
    DictationController(std::shared_ptr<TalvoAudioRecorder> recorder, MonotonicClock clock);

    std::shared_ptr<TalvoAudioRecorder> recorder_;
    Stopwatch stopwatch_;
    orvel::DataSubject<bool> recordingActive_{false};
};

} // namespace talvo
