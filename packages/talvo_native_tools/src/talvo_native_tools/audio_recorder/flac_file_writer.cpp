/*
 * Streams 16-bit mono PCM through a libFLAC stream encoder into a QFile that the writer owns. The
 * constructor opens the file and starts the encoder with this object as client data, so the static
 * onWrite, onSeek and onTell callbacks reach file_ through the self pointer. The object must
 * therefore stay at one address, and copying is deleted. Each write widens a chunk, encodes it and
 * flushes the file. finish has effect only once: it lets the encoder complete and rewrite its
 * header through seek, then closes the file. The destructor completes the stream when finish was
 * skipped.
 */
#include "talvo_native_tools/audio_recorder/flac_file_writer.h"

#include "orvel_utils/utils/error_text.h"

namespace talvo {

FlacFileWriter::FlacFileWriter(const QString& path) : file_(path) {
    // A take is the user's own voice: owner-only (0600), also when an earlier file is overwritten.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // ReadWrite rather than write-only, because the encoder seeks back and rewrites the header at
    // finish. setPermissions covers a file that already existed, whose mode open does not change.
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Truncate, ownerOnly) || !file_.setPermissions(ownerOnly)) {
        throw orvel::Exception(QStringLiteral("Could not open the recording file %1: %2").arg(path, file_.errorString()));
    }
    encoder_ = FLAC__stream_encoder_new();
    bool ok = encoder_ != nullptr;
    ok = ok && FLAC__stream_encoder_set_channels(encoder_, 1);
    ok = ok && FLAC__stream_encoder_set_bits_per_sample(encoder_, 16);
    ok = ok && FLAC__stream_encoder_set_sample_rate(encoder_, kSampleRate);
    ok = ok && FLAC__stream_encoder_set_compression_level(encoder_, 5);
    if (ok) {
        // The callbacks receive `this` as their client data, which is how the static functions
        // find file_.
        ok = FLAC__stream_encoder_init_stream(encoder_, &FlacFileWriter::onWrite, &FlacFileWriter::onSeek,
                                              &FlacFileWriter::onTell, nullptr, this) ==
             FLAC__STREAM_ENCODER_INIT_STATUS_OK;
    }
    if (!ok) {
        // The reason is read before the encoder is deleted, because encoderError queries its
        // state; a null encoder has no state to read.
        const QString reason = encoder_ ? encoderError() : QStringLiteral("out of memory");
        if (encoder_) {
            FLAC__stream_encoder_delete(encoder_);
        }
        // Closing and removing leaves no empty or half-written file behind when the constructor
        // throws.
        file_.close();
        file_.remove();
        throw orvel::Exception(QStringLiteral("Could not start the FLAC encoder: ") + reason);
    }
}

FlacFileWriter::~FlacFileWriter() {
    if (!finished_) {
        // Best effort: whatever was captured stays a valid file even when nobody called finish.
        FLAC__stream_encoder_finish(encoder_);
    }
    FLAC__stream_encoder_delete(encoder_);
}

void FlacFileWriter::write(const std::int16_t* samples, std::size_t count) {
    if (count == 0) {
        return;
    }
    // libFLAC takes 32-bit samples, so each chunk is copied into the reused widened_ buffer; once
    // it has held the largest chunk, no further allocation is needed. With one channel the
    // interleaved count equals the sample count.
    widened_.assign(samples, samples + count);
    if (!FLAC__stream_encoder_process_interleaved(encoder_, widened_.data(), static_cast<uint32_t>(count))) {
        throw orvel::Exception(QStringLiteral("Could not write the recording: ") + encoderError());
    }
    // Out of our buffer into the system's with every chunk: when the program is killed mid-take, the
    // frames encoded so far are on disk for the next start to recover.
    if (!file_.flush()) {
        throw orvel::Exception(QStringLiteral("Could not write the recording: ") + file_.errorString());
    }
    // samples_ grows only after both the encoding and the flush succeeded, so a chunk that threw
    // is not counted.
    samples_ += count;
}

void FlacFileWriter::finish() {
    if (finished_) {
        return;
    }
    // finished_ is set before the encoder finishes, so a throw below does not make the destructor
    // finish the encoder a second time.
    finished_ = true;
    const bool ok = FLAC__stream_encoder_finish(encoder_);
    // The flush follows the encoder's finish, because that call emits the last frame and seeks
    // back to rewrite STREAMINFO.
    const bool flushed = file_.flush();
    file_.close();
    if (!ok || !flushed) {
        throw orvel::Exception(QStringLiteral("Could not complete the recording file: ") + encoderError());
    }
}

QString FlacFileWriter::encoderError() const {
    const auto state = FLAC__stream_encoder_get_state(encoder_);
    // The encoder state indexes the library's table of state names; a file error, such as a full
    // disk seen by onWrite, is appended in parentheses.
    QString text = QString::fromUtf8(FLAC__StreamEncoderStateString[state]);
    if (file_.error() != QFileDevice::NoError) {
        text += QStringLiteral(" (") + file_.errorString() + QLatin1Char(')');
    }
    return text;
}

FLAC__StreamEncoderWriteStatus FlacFileWriter::onWrite(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                                       size_t bytes, uint32_t, uint32_t, void* self) {
    auto& file = static_cast<FlacFileWriter*>(self)->file_;
    // A short write is reported as fatal, which makes the pending encoder call return false and
    // write or finish throw.
    return file.write(reinterpret_cast<const char*>(buffer), static_cast<qint64>(bytes)) == static_cast<qint64>(bytes)
               ? FLAC__STREAM_ENCODER_WRITE_STATUS_OK
               : FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
}

// The encoder calls this when it finishes, to return to the start of the file for the header
// rewrite.
FLAC__StreamEncoderSeekStatus FlacFileWriter::onSeek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* self) {
    auto& file = static_cast<FlacFileWriter*>(self)->file_;
    return file.seek(static_cast<qint64>(offset)) ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                                                  : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
}

// pos() includes bytes still in QFile's buffer, so the reported offset matches what onWrite has
// passed on.
FLAC__StreamEncoderTellStatus FlacFileWriter::onTell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* self) {
    *offset = static_cast<FLAC__uint64>(static_cast<FlacFileWriter*>(self)->file_.pos());
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

} // namespace talvo
