#pragma once

#include "talvo_native_tools/audio_backend/audio_backend.h"
#include "talvo_native_tools/audio_recorder/audio_models.h"
#include "talvo_native_tools/audio_recorder/flac_file_writer.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace talvo {

// The platform recorder: captures 16 kHz mono 16-bit PCM from one input with raw settings (no gain
// control, echo cancellation or noise suppression is ever asked for) and encodes it to FLAC as it
// arrives (Qt's pull mode: the capture reads the stream itself). When the input goes away mid-take the take pauses; `stop` still completes the file with what
// was captured. Lives on the UI thread.
class AudioCapture : public QObject, public AudioInputCapture {
    Q_OBJECT
public:
    AudioCapture();
    ~AudioCapture() override;

    // Opens the input ahead of time and keeps its stream idle (corked), so the next `start` with the
    // same device only has to resume it. Returns false while a take runs.
    bool prepare(const std::optional<InputDevice>& device) override;
    // Throws orvel::Exception when the device is missing, the file cannot be written or the input does
    // not start.
    void start(const QString& path, const std::optional<InputDevice>& device) override;
    // Completes the file of the running take and returns its path; absent when no take runs.
    std::optional<QString> stop() override;
    void dispose() override;

    bool isRecording() const override { return writer_ != nullptr; }
    bool isInterrupted() const override { return interrupted_; }
    bool isPrepared() const override { return prepared_ && source_ != nullptr; }
    std::uint64_t capturedSamples() const override { return writer_ ? writer_->sampleCount() : 0; }
    // The level of the samples since the previous call, and the loudest level of the take.
    Amplitude takeAmplitude() override;

signals:
    void samplesCaptured();
    void interrupted();

private:
    void openSource(const QAudioDevice& device);
    void closeSource();
    void drain();
    void consume(const char* data, qint64 size);
    void onStateChanged(QAudio::State state);
    void onInputsChanged();
    void pause(const QString& reason);

    // Made with the first source: watching the system's inputs starts the sound server's client, which
    // a program that has not recorded yet (still drawing its first screen) does not need.
    std::unique_ptr<QMediaDevices> devices_;
    QTimer presenceCheck_;
    QAudioDevice device_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* input_ = nullptr; // owned by source_
    // Qt reads the stream only once per period of the source, which on some sources is over 100 ms;
    // right after a start the capture asks more often so that the take begins at once.
    QTimer firstSamplesPoll_;
    QElapsedTimer sinceStart_;
    std::vector<char> readBuffer_;
    std::unique_ptr<FlacFileWriter> writer_;
    bool prepared_ = false;
    bool interrupted_ = false;
    std::optional<QString> failure_;
    QByteArray carry_;
    std::vector<std::int16_t> pcm_;
    int peak_ = -1;
    double max_ = kSilenceDbfs;
};

} // namespace talvo
