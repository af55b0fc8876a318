#include "local_server/http/api_error.h"
#include "local_server/speech/flac_decoder.h"

#include <FLAC/stream_encoder.h>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

FLAC__StreamEncoderWriteStatus appendBytes(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                           uint32_t, uint32_t, void* data) {
    static_cast<QByteArray*>(data)->append(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(bytes));
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// 16 kHz mono 16-bit FLAC of `seconds` of silence, with the largest block size: the shape of an upload
// that is tiny on the wire and large once decoded.
QByteArray silentFlac(int seconds) {
    QByteArray out;
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(encoder, 1);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, 16000);
    FLAC__stream_encoder_set_blocksize(encoder, 65535);
    FLAC__stream_encoder_set_streamable_subset(encoder, false);
    EXPECT_EQ(FLAC__stream_encoder_init_stream(encoder, appendBytes, nullptr, nullptr, nullptr, &out),
              FLAC__STREAM_ENCODER_INIT_STATUS_OK);
    const std::vector<FLAC__int32> zeros(16000, 0);
    for (int i = 0; i < seconds; ++i) {
        EXPECT_TRUE(FLAC__stream_encoder_process_interleaved(encoder, zeros.data(), 16000));
    }
    FLAC__stream_encoder_finish(encoder);
    FLAC__stream_encoder_delete(encoder);
    return out;
}

TEST(FlacIntake, AudioBeyondTheBoundIsRefusedWhileDecoding) {
    const QByteArray file = silentFlac(60);
    // Why the decoded length needs its own bound: a minute of audio in well under a kilobyte.
    EXPECT_LT(file.size(), 1024) << "bytes of FLAC for 60 s of silence";

    EXPECT_EQ(local_server::decodeFlac(file).size(), 60u * 16000u);
    try {
        local_server::decodeFlac(file, 30u * 16000u);
        ADD_FAILURE() << "decoded past the bound";
    } catch (const local_server::ApiError& error) {
        EXPECT_EQ(error.status(), 413);
        EXPECT_EQ(error.code(), u"AUDIO_TOO_LONG"_s);
        EXPECT_EQ(error.message(), u"The recording is longer than 30 seconds."_s);
    }
}

} // namespace
