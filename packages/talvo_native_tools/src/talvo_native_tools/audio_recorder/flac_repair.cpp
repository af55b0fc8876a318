/*
 * Rebuilds a take by decoding it with libFLAC and feeding every decodable frame into a fresh
 * FlacFileWriter on a sibling ".repair" file, which then replaces the original. The onFrame
 * callback shares a Copy with repairFlacFile: it checks the format, creates the writer on the
 * first frame, and records either failure or the samples copied. onError stays silent, so damaged
 * data is skipped instead of ending the run. Afterwards repairFlacFile reads that state to choose
 * between returning 0, throwing, and renaming the rebuilt file over the original.
 */
#include "talvo_native_tools/audio_recorder/flac_repair.h"

#include "orvel_utils/utils/error_text.h"
#include "talvo_native_tools/audio_recorder/flac_file_writer.h"

#include <FLAC/stream_decoder.h>

#include <QFile>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace talvo {
namespace {

// The state shared between the decoder callbacks and repairFlacFile. writer stays empty until the
// first accepted frame, so a file without frames produces no target.
struct Copy {
    QString target;
    std::optional<FlacFileWriter> writer;
    std::vector<std::int16_t> block;
    std::uint64_t samples = 0;
    bool failed = false;
};

FLAC__StreamDecoderWriteStatus onFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                       const FLAC__int32* const buffer[], void* data) {
    auto* copy = static_cast<Copy*>(data);
    // Takes are 16 kHz mono 16-bit; anything else is not a take of ours.
    if (frame->header.channels != 1 || frame->header.bits_per_sample != 16 ||
        frame->header.sample_rate != FlacFileWriter::kSampleRate) {
        copy->failed = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    // Only channel 0 is copied, and the 32-bit decoded values are narrowed to 16 bits; they fit
    // because the check above admits only 16-bit streams.
    copy->block.assign(buffer[0], buffer[0] + frame->header.blocksize);
    try {
        if (!copy->writer) {
            // Creating the writer here, not up front, can throw too; the catch turns that into an
            // aborted decode.
            copy->writer.emplace(copy->target);
        }
        copy->writer->write(copy->block.data(), copy->block.size());
    } catch (...) {
        copy->failed = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    // Counted only after the writer accepted the block.
    copy->samples += frame->header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {
    // The cut-off end of an unfinished take: the decoder skips what it cannot read.
}

} // namespace

std::uint64_t repairFlacFile(const QString& path) {
    Copy copy;
    copy.target = path + QStringLiteral(".repair");
    // The unique_ptr deletes the decoder on every return and throw below.
    std::unique_ptr<FLAC__StreamDecoder, void (*)(FLAC__StreamDecoder*)> decoder(
        FLAC__stream_decoder_new(), &FLAC__stream_decoder_delete);
    if (!decoder) {
        throw orvel::Exception(QStringLiteral("Could not start the FLAC decoder"));
    }
    const QByteArray nativePath = QFile::encodeName(path);
    if (FLAC__stream_decoder_init_file(decoder.get(), nativePath.constData(), &onFrame, nullptr, &onError,
                                       &copy) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        return 0; // not even a FLAC stream: no audio
    }
    // The result is not checked; how far decoding got is read from copy instead.
    FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    FLAC__stream_decoder_finish(decoder.get());
    if (copy.failed) {
        // Resetting runs the writer's destructor, which completes and closes the partial target
        // before it is removed.
        copy.writer.reset();
        QFile::remove(copy.target);
        // A failure before any sample was copied, such as a first frame of another format, counts
        // as no audio and leaves the original untouched.
        if (copy.samples == 0) {
            return 0;
        }
        throw orvel::Exception(QStringLiteral("Could not repair the recording file ") + path);
    }
    // No writer means no frame was decoded, so there is nothing to rebuild.
    if (!copy.writer) {
        return 0;
    }
    // finish writes the real total samples and MD5 into the rebuilt file before the rename; if it
    // throws, the original is not touched.
    copy.writer->finish();
    copy.writer.reset();
    // Replaced in one step: a failure here leaves the original as it was.
    if (std::rename(QFile::encodeName(copy.target).constData(), nativePath.constData()) != 0) {
        QFile::remove(copy.target);
        throw orvel::Exception(QStringLiteral("Could not replace the recording file ") + path);
    }
    return copy.samples;
}

} // namespace talvo
