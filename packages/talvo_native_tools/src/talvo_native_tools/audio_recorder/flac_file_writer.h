#pragma once

#include "talvo_native_tools/audio_recorder/audio_models.h"

#include <QFile>
#include <QString>

#include <FLAC/stream_encoder.h>

#include <cstdint>
#include <vector>

namespace talvo {

// Encodes 16 kHz mono 16-bit PCM to a FLAC file while it arrives, so memory stays flat however long
// the take. The file is seekable, which lets libFLAC rewrite STREAMINFO (total samples, MD5) in
// `finish`; a take without samples still becomes a valid, empty FLAC file.
class FlacFileWriter {
public:
    static constexpr unsigned kSampleRate = kTakeSampleRate;

    // Throws orvel::Exception when the file cannot be created or the encoder refuses to start.
    explicit FlacFileWriter(const QString& path);
    ~FlacFileWriter();
    FlacFileWriter(const FlacFileWriter&) = delete;
    FlacFileWriter& operator=(const FlacFileWriter&) = delete;

    // Throws orvel::Exception when the encoder fails (for example when the disk is full).
    void write(const std::int16_t* samples, std::size_t count);
    // Flushes the last frame, rewrites STREAMINFO and closes the file. Throws when that fails.
    void finish();

    std::uint64_t sampleCount() const { return samples_; }
    QString path() const { return file_.fileName(); }

private:
    static FLAC__StreamEncoderWriteStatus onWrite(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                                  size_t bytes, uint32_t, uint32_t, void* self);
    static FLAC__StreamEncoderSeekStatus onSeek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* self);
    static FLAC__StreamEncoderTellStatus onTell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* self);
    QString encoderError() const;

    QFile file_;
    FLAC__StreamEncoder* encoder_ = nullptr;
    std::vector<FLAC__int32> widened_;
    std::uint64_t samples_ = 0;
    bool finished_ = false;
};

} // namespace talvo
