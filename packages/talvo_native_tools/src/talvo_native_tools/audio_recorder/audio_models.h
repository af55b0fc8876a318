#pragma once

#include <QString>

namespace talvo {

// The encoders a take can be written with. Dictation always records FLAC; the argument exists so that
// callers say which format they expect in the file.
enum class AudioEncoder { flac };

// The kinds of audio file the duration reader understands.
enum class AudioFileType { wav, aacLc, flac };

// An input device as the platform names it: `id` is the platform's identifier (on PulseAudio the
// source name), `label` its display name.
struct InputDevice {
    QString id;
    QString label;
    friend bool operator==(const InputDevice&, const InputDevice&) = default;
};

// One level sample in dBFS (0 is full scale). `current` covers the samples since the previous sample
// of the stream, `max` the loudest `current` of the take so far.
struct Amplitude {
    double current;
    double max;
};

// Takes are recorded at this rate (mono, 16-bit).
inline constexpr unsigned kTakeSampleRate = 16000;

// What an interval without any captured signal reads as.
inline constexpr double kSilenceDbfs = -160.0;

} // namespace talvo
