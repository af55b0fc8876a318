#pragma once

#include "talvo_native_tools/audio_recorder/audio_models.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// What the loadable audio module offers the program. Everything that needs the multimedia and FLAC
// libraries lives behind these interfaces, so a program that has not touched audio yet has not loaded
// those libraries (nor the sound server's client they bring). Failures are std::exception subclasses;
// callers on the program's side read only their text.

namespace talvo {

// One recorder of takes: 16 kHz mono 16-bit PCM from one input, encoded to FLAC while it arrives.
class AudioInputCapture {
public:
    virtual ~AudioInputCapture() = default;
    // Opens the input ahead of time, idle, so that the next `start` on it only resumes. False while a
    // take runs.
    virtual bool prepare(const std::optional<InputDevice>& device) = 0;
    virtual void start(const QString& path, const std::optional<InputDevice>& device) = 0;
    // Completes the file of the running take and returns its path; absent when no take runs.
    virtual std::optional<QString> stop() = 0;
    virtual void dispose() = 0;
    virtual bool isRecording() const = 0;
    virtual bool isInterrupted() const = 0;
    virtual bool isPrepared() const = 0;
    virtual std::uint64_t capturedSamples() const = 0;
    // The level since the previous call, and the loudest level of the take.
    virtual Amplitude takeAmplitude() = 0;
};

// One player of audio files. Positions and durations are in milliseconds.
class AudioPlayback {
public:
    enum class Status { none, loading, loaded, ended, invalid };
    struct Events {
        std::function<void(std::int64_t)> durationChanged;
        std::function<void(std::int64_t)> positionChanged;
        std::function<void()> statusChanged;
    };

    virtual ~AudioPlayback() = default;
    virtual void setEvents(Events events) = 0;
    // An empty path unloads the current file.
    virtual void setSource(const QString& path) = 0;
    virtual Status status() const = 0;
    // The player's error, when it has one.
    virtual std::optional<QString> error() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(std::int64_t position) = 0;
    virtual std::int64_t duration() const = 0;
    virtual std::int64_t position() const = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::unique_ptr<AudioInputCapture> createCapture() = 0;
    virtual std::unique_ptr<AudioPlayback> createPlayback() = 0;
    // The system's input devices, in its order.
    virtual QList<InputDevice> inputDevices() = 0;
    // The display name of the system's default input; empty when there is none.
    virtual QString defaultInputLabel() = 0;
    // Calls `changed` whenever the system reports a change of its inputs, for as long as the returned
    // object lives.
    virtual std::unique_ptr<QObject> watchInputs(std::function<void()> changed) = 0;
    // See flac_repair.h.
    virtual std::uint64_t repairFlacFile(const QString& path) = 0;
};

// The one function the module exports. It returns the module's back end when the module was built
// against the same `version` of these interfaces, and null otherwise. The back end lives as long as the
// process.
inline constexpr int kAudioBackendInterfaceVersion = 1;
inline constexpr char kAudioBackendEntryPoint[] = "TalvoAudioBackendInstance";
using AudioBackendEntry = AudioBackend* (*)(int version);

} // namespace talvo
