#pragma once

#include "talvo_native_tools/audio_recorder/audio_models.h"

#include <QByteArray>
#include <QCoroTask>

#include <chrono>

namespace talvo {

// The playing time of an audio file in memory, read from its own header: FLAC from STREAMINFO, WAV
// from its format and data chunks, AAC in MP4 from the movie header. Fails with orvel::Exception when
// the bytes are not of the announced kind, are cut short, or give no duration.
class MediaDataReader {
public:
    static QCoro::Task<std::chrono::microseconds> getMediaDurationFromBytes(AudioFileType fileType, QByteArray bytes);
    static std::chrono::microseconds durationOf(AudioFileType fileType, const QByteArray& bytes);
};

} // namespace talvo
