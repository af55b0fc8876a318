/*
 * Records 16 kHz mono 16-bit PCM from a Qt audio source into a FLAC writer. prepare opens the
 * device and suspends its stream, so a later start on the same device only resumes it; otherwise
 * start opens the device afresh. drain reads incoming blocks, and consume splits them into whole
 * samples, tracks their peak and writes them. A failed write, a stream stopped with an error or a
 * vanished device pauses the take by closing the source, and stop still finishes the file. A short
 * fast poll after start and a 250 ms device check add to Qt's own signals.
 */
#include "talvo_native_tools/audio_recorder/audio_capture.h"

#include "talvo_native_tools/audio_recorder/input_devices.h"

#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace talvo {

namespace {
QAudioFormat captureFormat() {
    QAudioFormat format;
    // Matches the writer's rate, so captured samples go to it unchanged.
    format.setSampleRate(static_cast<int>(FlacFileWriter::kSampleRate));
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}
} // namespace

AudioCapture::AudioCapture() {
    // Qt 6.4 on PulseAudio neither signals a removed source nor stops the stream reading from it; the
    // device list itself is current, so a take looks for its device a few times a second.
    presenceCheck_.setInterval(250);
    connect(&presenceCheck_, &QTimer::timeout, this, &AudioCapture::onInputsChanged);
    firstSamplesPoll_.setTimerType(Qt::PreciseTimer);
    firstSamplesPoll_.setInterval(2);
    // Runs until 500 ms after the start, or until consume writes the first block and stops it.
    connect(&firstSamplesPoll_, &QTimer::timeout, this, [this] {
        if (sinceStart_.elapsed() > 500) {
            firstSamplesPoll_.stop();
        }
        drain();
    });
    // Each read takes up to 64 KiB, and drain repeats reads until the stream is empty.
    readBuffer_.resize(64 * 1024);
}

AudioCapture::~AudioCapture() { dispose(); }

bool AudioCapture::prepare(const std::optional<InputDevice>& device) {
    // A running take owns the source, and preparing now would close it under the writer.
    if (writer_) {
        return false;
    }
    const QAudioDevice resolved = resolveInputDevice(device);
    // The stream is already idle on the same device, so there is nothing to reopen.
    if (source_ && device_ == resolved && source_->state() == QAudio::SuspendedState) {
        prepared_ = true;
        return true;
    }
    closeSource();
    openSource(resolved);
    source_->suspend();
    drain(); // whatever came in before the stream went idle belongs to no take
    prepared_ = true;
    return true;
}

void AudioCapture::start(const QString& path, const std::optional<InputDevice>& device) {
    if (writer_) {
        throw orvel::Exception(QStringLiteral("A recording is already running"));
    }
    const QAudioDevice resolved = resolveInputDevice(device);
    // Warm means a suspended stream on this very device, the only case where resume can replace a
    // full open.
    const bool warm = source_ && device_ == resolved && source_->state() == QAudio::SuspendedState;
    if (!warm) {
        closeSource();
        // A cold start keeps prepared_ only when it was set for this device, which later decides
        // whether stop parks the stream or closes it.
        prepared_ = prepared_ && device_ == resolved;
    }
    // Created before the source resumes, so the first delivered block has a writer to go to.
    writer_ = std::make_unique<FlacFileWriter>(path);
    interrupted_ = false;
    failure_.reset();
    carry_.clear();
    // −1 marks that no sample has been seen since the last takeAmplitude, which then reads as
    // silence.
    peak_ = -1;
    max_ = kSilenceDbfs;
    try {
        if (warm) {
            source_->resume();
        } else {
            openSource(resolved);
        }
        presenceCheck_.start();
        sinceStart_.start();
        firstSamplesPoll_.start();
        if (source_->error() != QAudio::NoError || source_->state() == QAudio::StoppedState) {
            throw orvel::Exception(QStringLiteral("Could not start recording from ") + resolved.description());
        }
    } catch (...) {
        presenceCheck_.stop();
        firstSamplesPoll_.stop();
        writer_.reset();
        QFile::remove(path);
        closeSource();
        throw;
    }
}

std::optional<QString> AudioCapture::stop() {
    if (!writer_) {
        return std::nullopt;
    }
    presenceCheck_.stop();
    firstSamplesPoll_.stop();
    drain();
    // A prepared source that is still running is parked again instead of closed.
    if (prepared_ && source_ && source_->state() != QAudio::StoppedState) {
        // The writer is moved aside, so consume drops whatever is drained after the suspend.
        auto writer = std::move(writer_);
        source_->suspend();
        drain(); // the rest came after the stop: it must not open the next take
        writer_ = std::move(writer);
    } else {
        closeSource();
    }
    // From here on isRecording is false, even if finishing throws.
    const auto writer = std::move(writer_);
    const QString path = writer->path();
    writer->finish();
    // A write failure during the take is reported only after the file has been finished.
    if (failure_) {
        throw orvel::Exception(*failure_);
    }
    return path;
}

void AudioCapture::dispose() {
    // dispose also runs from the destructor, so errors from stop are logged instead of thrown.
    if (writer_) {
        try {
            stop();
        } catch (const std::exception& error) {
            orvel::logLine(QStringLiteral("Error completing the recording on dispose: ") + orvel::errorText(error));
        }
    }
    prepared_ = false;
    closeSource();
}

Amplitude AudioCapture::takeAmplitude() {
    // Example: a peak of 3277 gives 20·log10(0.1) = −20 dBFS; a peak of 0 or no sample reads as
    // −160, and anything below −160 is raised to it.
    const double current =
        peak_ <= 0 ? kSilenceDbfs : std::max(kSilenceDbfs, 20.0 * std::log10(static_cast<double>(peak_) / 32768.0));
    peak_ = -1;
    max_ = std::max(max_, current);
    return Amplitude{current, max_};
}

void AudioCapture::openSource(const QAudioDevice& device) {
    // Made on the first open only; it then keeps reporting input changes for the life of this
    // object.
    if (!devices_) {
        devices_ = std::make_unique<QMediaDevices>();
        connect(devices_.get(), &QMediaDevices::audioInputsChanged, this, &AudioCapture::onInputsChanged);
    }
    const QAudioFormat format = captureFormat();
    if (!device.isFormatSupported(format)) {
        throw orvel::Exception(QStringLiteral("The input device %1 cannot record 16 kHz mono 16-bit audio")
                                   .arg(device.description()));
    }
    device_ = device;
    source_ = std::make_unique<QAudioSource>(device, format);
    connect(source_.get(), &QAudioSource::stateChanged, this, &AudioCapture::onStateChanged);
    // Pull mode: Qt returns the device to read from and signals readyRead on it.
    input_ = source_->start();
    if (input_) {
        connect(input_, &QIODevice::readyRead, this, &AudioCapture::drain);
    }
    // A missing device, an error or an immediate stop all count as a failed open.
    if (!input_ || source_->error() != QAudio::NoError || source_->state() == QAudio::StoppedState) {
        closeSource();
        throw orvel::Exception(QStringLiteral("Could not open the input device ") + device.description());
    }
}

// The source may be closed from inside its own signal, so it is deleted in a later turn.
void AudioCapture::closeSource() {
    firstSamplesPoll_.stop();
    if (!source_) {
        return;
    }
    source_->disconnect(this);
    if (input_) {
        input_->disconnect(this);
    }
    source_->stop();
    input_ = nullptr;
    source_.release()->deleteLater();
}

void AudioCapture::drain() {
    if (!input_) {
        return;
    }
    // Reads until the stream is empty; consume can close the source through pause, which sets
    // input_ to null and ends the loop.
    while (true) {
        const qint64 n = input_->read(readBuffer_.data(), static_cast<qint64>(readBuffer_.size()));
        if (n <= 0) {
            return;
        }
        consume(readBuffer_.data(), n);
        if (!input_) {
            return;
        }
    }
}

void AudioCapture::consume(const char* data, qint64 size) {
    if (!writer_ || interrupted_ || size <= 0) {
        return;
    }
    const char* bytes = data;
    qint64 count = size;
    // An odd block or a leftover byte goes through carry_, whose even prefix is used while an odd
    // last byte is kept. Example: a 5-byte block leaves 1 byte, and a following 3-byte block then
    // makes 4 bytes, or 2 samples.
    if (!carry_.isEmpty() || (size % 2) != 0) {
        carry_.append(data, size);
        bytes = carry_.constData();
        count = carry_.size() - (carry_.size() % 2);
    }
    const auto samples = static_cast<std::size_t>(count / 2);
    auto& pcm = pcm_;
    pcm.resize(samples);
    // Copied rather than cast, so the alignment of the byte data does not matter.
    std::memcpy(pcm.data(), bytes, samples * 2);
    if (!carry_.isEmpty()) {
        carry_.remove(0, static_cast<qsizetype>(count));
    }
    for (const auto sample : pcm) {
        peak_ = std::max(peak_, std::abs(static_cast<int>(sample)));
    }
    try {
        writer_->write(pcm.data(), pcm.size());
    } catch (const std::exception& error) {
        failure_ = QString::fromUtf8(error.what());
        pause(*failure_);
        return;
    }
    // The first written block ends the fast start-up poll.
    firstSamplesPoll_.stop();
    emit samplesCaptured();
}

void AudioCapture::onStateChanged(QAudio::State state) {
    // Only a stop that carries an error counts here.
    if (state != QAudio::StoppedState || !source_ || source_->error() == QAudio::NoError) {
        return;
    }
    // During a take the take pauses; otherwise the idle prepared stream is dropped.
    if (writer_) {
        pause(QStringLiteral("the input stopped"));
    } else {
        prepared_ = false;
        closeSource();
    }
}

void AudioCapture::onInputsChanged() {
    if (!source_) {
        return;
    }
    const auto inputs = QMediaDevices::audioInputs();
    const bool present = std::any_of(inputs.begin(), inputs.end(),
                                     [this](const QAudioDevice& input) { return input.id() == device_.id(); });
    if (present) {
        return;
    }
    if (writer_) {
        pause(QStringLiteral("the input device is gone"));
    } else {
        prepared_ = false;
        closeSource();
    }
}

void AudioCapture::pause(const QString& reason) {
    // Only the first interruption of a take is logged and signalled.
    if (interrupted_) {
        return;
    }
    interrupted_ = true;
    orvel::logLine(QStringLiteral("Audio input interrupted, recording paused: ") + reason);
    prepared_ = false;
    closeSource();
    emit interrupted();
}

} // namespace talvo
