/*
 * Pairs the recorder with a stopwatch and a recording-active flag. Starting sets the flag and
 * restarts the stopwatch only once the recorder has started, while stopping, clearing and
 * resetting clear the flag and halt the stopwatch. It also reads a finished file's bytes and
 * measures their duration through the media reader.
 */
#include "talvo_native_tools/audio_recorder/dictation_controller.h"

#include "talvo_native_tools/audio_recorder/media_data_reader.h"

#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"

#include <QFile>

namespace talvo {

std::shared_ptr<DictationController> DictationController::create(std::shared_ptr<TalvoAudioRecorder> recorder,
                                                                MonotonicClock clock) {
    // The constructor is private, so create keeps the controller shared-owned for the coroutines'
    // shared_from_this.
    return std::shared_ptr<DictationController>(new DictationController(std::move(recorder), std::move(clock)));
}

DictationController::DictationController(std::shared_ptr<TalvoAudioRecorder> recorder, MonotonicClock clock)
    : recorder_(std::move(recorder)), stopwatch_(std::move(clock)) {}

QCoro::Task<> DictationController::startRecording(QString path, AudioEncoder encoder,
                                                  std::optional<InputDevice> device) {
    // Keeps this controller alive across the await; if the recorder's start throws, the flag and
    // stopwatch stay as they were.
    auto self = shared_from_this();
    co_await recorder_->start(path, encoder, device);
    // Counted from the moment capture runs, so the minimum-length rules judge audio, not set-up time.
    stopwatch_.stop();
    stopwatch_.reset();
    stopwatch_.start();
    recordingActive_.add(true);
}

QCoro::Task<std::optional<QString>> DictationController::stopRecording() {
    auto self = shared_from_this();
    // The flag and stopwatch stop at the request, before the recorder has finished the file.
    recordingActive_.add(false);
    stopwatch_.stop();
    co_return co_await recorder_->stop();
}

// Unlike stopRecording it leaves the recorder alone, and it zeroes the stopwatch.
void DictationController::clear() {
    recordingActive_.add(false);
    stopwatch_.stop();
    stopwatch_.reset();
}

void DictationController::resetRecorder() {
    // The recorder reset is not awaited, so the flag and stopwatch are cleared at once.
    orvel::fireAndForget(recorder_->reset());
    stopwatch_.stop();
    stopwatch_.reset();
    recordingActive_.add(false);
}

QCoro::Task<QByteArray> DictationController::getRecordingBytes(QString path) {
    auto self = shared_from_this();
    QFile file(path);
    if (!file.exists()) {
        throw orvel::Exception(QStringLiteral("Recording file does not exist at ") + path);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw orvel::Exception(QStringLiteral("Could not read the recording file at %1: %2").arg(path, file.errorString()));
    }
    // The whole file is read into memory.
    co_return file.readAll();
}

QCoro::Task<std::chrono::microseconds> DictationController::getRecordingDurationFromBytes(AudioFileType fileType,
                                                                                         QByteArray bytes) {
    auto self = shared_from_this();
    co_return co_await MediaDataReader::getMediaDurationFromBytes(fileType, std::move(bytes));
}

} // namespace talvo
