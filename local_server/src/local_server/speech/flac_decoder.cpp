/*
 * Decodes an in-memory FLAC file with libFLAC's stream decoder, fed from the byte array through
 * callbacks that share one DecodeState. The read callback hands out bytes in order, and the
 * metadata callback checks STREAMINFO and reserves space. The write callback checks each frame and
 * appends its samples up to maxSamples, and the error callback flags corruption. decodeFlac runs
 * the decoder to the end of the stream and then turns the flags into errors in a fixed order.
 */
#include "local_server/speech/flac_decoder.h"

#include "local_server/http/api_error.h"

#include <FLAC/stream_decoder.h>

#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {

// Reached by every callback through the client-data pointer. Its flags are set during decoding and
// inspected only after it stops.
struct DecodeState {
    const QByteArray* input = nullptr;
    qsizetype position = 0;
    std::vector<int16_t> samples;
    std::size_t maxSamples = 0;
    bool tooLong = false;
    bool sawStreamInfo = false;
    bool wrongFormat = false;
    bool streamError = false;
    FLAC__uint64 totalSamples = 0;
};

FLAC__StreamDecoderReadStatus onRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data) {
    auto* state = static_cast<DecodeState*>(data);
    const qsizetype left = state->input->size() - state->position;
    // Once every byte has been handed out, end of stream lets the decoder finish.
    if (left <= 0) {
        *bytes = 0;
        return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }
    // Example: a 10,000-byte file at position 8,192 asked for 8,192 bytes gets 1,808.
    const size_t count = std::min(*bytes, static_cast<size_t>(left));
    std::memcpy(buffer, state->input->constData() + state->position, count);
    state->position += static_cast<qsizetype>(count);
    *bytes = count;
    return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderWriteStatus onWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                       const FLAC__int32* const buffer[], void* data) {
    auto* state = static_cast<DecodeState*>(data);
    // Each frame is checked on its own, independent of what STREAMINFO declared.
    if (frame->header.channels != 1 || frame->header.bits_per_sample != 16 || frame->header.sample_rate != 16000) {
        state->wrongFormat = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    // Checked before appending, so the vector never exceeds maxSamples. Aborting makes
    // process_until_end_of_stream return false.
    if (state->samples.size() + frame->header.blocksize > state->maxSamples) {
        state->tooLong = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    for (unsigned i = 0; i < frame->header.blocksize; ++i) {
        // Only channel 0 exists after the mono check, and 16-bit samples fit int16_t.
        state->samples.push_back(static_cast<int16_t>(buffer[0][i]));
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void onMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
    auto* state = static_cast<DecodeState*>(data);
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    const auto& info = metadata->data.stream_info;
    state->sawStreamInfo = true;
    state->totalSamples = info.total_samples;
    if (info.channels != 1 || info.bits_per_sample != 16 || info.sample_rate != 16000) state->wrongFormat = true;
    else state->samples.reserve(static_cast<size_t>(std::min<FLAC__uint64>(info.total_samples, state->maxSamples)));
}

void onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
    static_cast<DecodeState*>(data)->streamError = true;
}

ApiError invalid(const QString& why) {
    return ApiError(400, u"INVALID_AUDIO"_s, u"The audio file is not a valid FLAC file: %1."_s.arg(why));
}

} // namespace

std::vector<int16_t> decodeFlac(const QByteArray& file, std::size_t maxSamples) {
    // A signature test before any decoder is created.
    if (!file.startsWith("fLaC")) throw invalid(u"it does not start with a FLAC signature"_s);
    std::unique_ptr<FLAC__StreamDecoder, decltype(&FLAC__stream_decoder_delete)> decoder(
        FLAC__stream_decoder_new(), &FLAC__stream_decoder_delete);
    if (!decoder) throw std::runtime_error("out of memory for the FLAC decoder");
    // MD5 checking must be enabled before init; finish then reports whether the decoded audio
    // matches the stored signature.
    FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
    DecodeState state;
    state.input = &file;
    state.maxSamples = maxSamples;
    if (FLAC__stream_decoder_init_stream(decoder.get(), onRead, nullptr, nullptr, nullptr, nullptr, onWrite,
                                         onMetadata, onError, &state) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        throw std::runtime_error("cannot start the FLAC decoder");
    }
    const bool decoded = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    // finish runs even after a failed decode, and its result is the MD5 verdict.
    const bool md5Ok = FLAC__stream_decoder_finish(decoder.get());
    // The format and length flags are tested first because their aborts also make decoded false
    // and would otherwise be reported as corruption.
    if (state.wrongFormat) {
        throw ApiError(400, u"UNSUPPORTED_AUDIO_FORMAT"_s,
                       u"Only FLAC at 16 kHz, mono, 16 bits per sample is accepted."_s);
    }
    if (state.tooLong) {
        throw ApiError(413, u"AUDIO_TOO_LONG"_s,
                       u"The recording is longer than %1 seconds."_s.arg(maxSamples / 16000));
    }
    if (!state.sawStreamInfo) throw invalid(u"it has no stream information"_s);
    if (!decoded || state.streamError) throw invalid(u"the stream is corrupt"_s);
    // A declared total of 0 means unknown, so the truncation test applies only when STREAMINFO
    // gave a count.
    if (state.totalSamples != 0 && state.samples.size() != state.totalSamples) throw invalid(u"it is truncated"_s);
    if (!md5Ok) throw invalid(u"its checksum does not match"_s);
    return std::move(state.samples);
}

} // namespace local_server
