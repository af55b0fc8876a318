/*
 * Reads the playing time of FLAC, WAV and MP4 audio held in memory by parsing the container
 * headers, without decoding any audio. Bytes wraps the buffer by reference, so it must not outlive
 * the QByteArray it was built from, and it turns any out-of-range read into fail, which throws.
 * Each format parser finds a count of units and a rate of units per second, and scaled turns that
 * pair into microseconds. durationOf dispatches on the announced type, and
 * getMediaDurationFromBytes wraps it as a coroutine that owns its copy of the bytes.
 */
#include "talvo_native_tools/audio_recorder/media_data_reader.h"

#include "orvel_utils/utils/error_text.h"

#include <cstdint>
#include <optional>

namespace talvo {

namespace {

using std::chrono::microseconds;

[[noreturn]] void fail(const QString& reason) {
    throw orvel::Exception(QStringLiteral("Could not read the duration of the audio: ") + reason);
}

// Bounds-checked reads of big- and little-endian integers; any read past the end means the file was
// cut short.
class Bytes {
public:
    explicit Bytes(const QByteArray& data) : data_(data) {}
    qsizetype size() const { return data_.size(); }
    // Written as offset <= size() - count, so a large count cannot overflow the sum offset +
    // count.
    bool has(qsizetype offset, qsizetype count) const { return offset >= 0 && count >= 0 && offset <= size() - count; }
    std::uint64_t be(qsizetype offset, int count) const {
        need(offset, count);
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i) {
            // Most significant byte first: be(0, 2) on bytes 0x01 0x02 gives 0x0102.
            value = (value << 8) | byte(offset + i);
        }
        return value;
    }
    std::uint64_t le(qsizetype offset, int count) const {
        need(offset, count);
        std::uint64_t value = 0;
        // le walks the same bytes from last to first, so le(0, 2) on 0x01 0x02 gives 0x0201.
        for (int i = count - 1; i >= 0; --i) {
            value = (value << 8) | byte(offset + i);
        }
        return value;
    }
    bool tagAt(qsizetype offset, const char* tag) const {
        return has(offset, 4) && data_.mid(offset, 4) == QByteArray(tag, 4);
    }

private:
    std::uint8_t byte(qsizetype i) const { return static_cast<std::uint8_t>(data_[i]); }
    void need(qsizetype offset, qsizetype count) const {
        if (!has(offset, count)) {
            fail(QStringLiteral("the data is cut short"));
        }
    }
    const QByteArray& data_;
};

microseconds scaled(std::uint64_t units, std::uint64_t perSecond) {
    // Dividing first and scaling only the remainder keeps units * 1000000 from overflowing on long
    // inputs. For example, 24000 samples at 16000 per second give 1000000 + 8000 * 1000000 / 16000
    // = 1500000 microseconds. Both divisions truncate, so the result is never rounded up.
    return microseconds(static_cast<std::int64_t>(units / perSecond * 1000000 + (units % perSecond) * 1000000 / perSecond));
}

microseconds flacDuration(const Bytes& bytes) {
    qsizetype offset = 0;
    // Some taggers put an ID3v2 tag in front of the stream.
    if (bytes.has(0, 10) && bytes.be(0, 3) == 0x494433) {
        // The tag size is four bytes of seven bits each, counted after the ten-byte tag header.
        // Size bytes 0x00 0x00 0x02 0x01 give (2 << 7) | 1 = 257, so the FLAC marker is expected
        // at offset 267.
        offset = 10 + static_cast<qsizetype>(((bytes.be(6, 1) & 0x7f) << 21) | ((bytes.be(7, 1) & 0x7f) << 14) |
                                             ((bytes.be(8, 1) & 0x7f) << 7) | (bytes.be(9, 1) & 0x7f));
    }
    if (!bytes.tagAt(offset, "fLaC")) {
        fail(QStringLiteral("not FLAC data"));
    }
    // The top bit flags the last metadata block and is masked off. Type 0 must come first, and its
    // length must be at least the 34 bytes of STREAMINFO.
    const auto blockType = bytes.be(offset + 4, 1) & 0x7f;
    if (blockType != 0 || bytes.be(offset + 5, 3) < 34) {
        fail(QStringLiteral("the FLAC data has no stream information"));
    }
    // STREAMINFO starts 8 bytes after the marker. Its first 10 bytes hold block and frame size
    // limits, and the next 8 pack a 20-bit sample rate, the channel and bit-depth fields and a
    // 36-bit total sample count, hence the shift by 44 and the 36-bit mask.
    const auto packed = bytes.be(offset + 8 + 10, 8);
    const auto sampleRate = packed >> 44;
    const auto totalSamples = packed & 0xFFFFFFFFFULL;
    if (sampleRate == 0) {
        fail(QStringLiteral("the FLAC sample rate is invalid"));
    }
    // A total of 0 means the writer did not know the length, as in a stream whose STREAMINFO was
    // never rewritten, so no duration is invented.
    if (totalSamples == 0) {
        fail(QStringLiteral("the FLAC data does not state its length"));
    }
    return scaled(totalSamples, sampleRate);
}

microseconds wavDuration(const Bytes& bytes) {
    if (!bytes.tagAt(0, "RIFF") || !bytes.tagAt(8, "WAVE")) {
        fail(QStringLiteral("not WAV data"));
    }
    std::optional<std::uint64_t> byteRate;
    std::optional<std::uint64_t> dataSize;
    qsizetype offset = 12;
    // The scan stops once both chunks are found, or when fewer than 8 bytes remain for a chunk
    // header.
    while (bytes.has(offset, 8) && !(byteRate && dataSize)) {
        const auto chunkSize = bytes.le(offset + 4, 4);
        const qsizetype body = offset + 8;
        if (bytes.tagAt(offset, "fmt ")) {
            // In the fmt body the byte rate follows the 2-byte format code, the 2-byte channel
            // count and the 4-byte sample rate.
            byteRate = bytes.le(body + 8, 4);
        } else if (bytes.tagAt(offset, "data")) {
            const auto available = static_cast<std::uint64_t>(bytes.size() - body);
            // Writers that stream leave the size open (0 or all ones): the rest of the file is the data.
            if (chunkSize == 0 || chunkSize == 0xFFFFFFFFULL) {
                dataSize = available;
            } else if (chunkSize > available) {
                fail(QStringLiteral("the data is cut short"));
            } else {
                dataSize = chunkSize;
            }
        }
        // Chunks are padded to an even length, so after a 33-byte chunk the next header starts 42
        // bytes after this one (8 + 33 + 1).
        offset = body + static_cast<qsizetype>(chunkSize + (chunkSize & 1));
    }
    if (!byteRate || *byteRate == 0) {
        fail(QStringLiteral("the WAV data has no valid format chunk"));
    }
    if (!dataSize) {
        fail(QStringLiteral("the WAV data has no data chunk"));
    }
    // Bytes divided by bytes per second: 32000 data bytes at a byte rate of 32000 give one second.
    return scaled(*dataSize, *byteRate);
}

// Walks the boxes between `begin` and `end`; returns the offset of the first box body of `type` and the
// body's end.
std::optional<std::pair<qsizetype, qsizetype>> findBox(const Bytes& bytes, qsizetype begin, qsizetype end,
                                                       const char* type) {
    // Each box starts with a 32-bit big-endian size that includes its header. A size of 1 means a
    // 64-bit size follows the type, and 0 means the box runs to end.
    qsizetype offset = begin;
    while (offset + 8 <= end) {
        std::uint64_t size = bytes.be(offset, 4);
        qsizetype header = 8;
        if (size == 1) {
            size = bytes.be(offset + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = static_cast<std::uint64_t>(end - offset);
        }
        // A size below the header length or past end is rejected; this also keeps offset moving
        // forward, since every accepted size is at least 8.
        if (size < static_cast<std::uint64_t>(header) || size > static_cast<std::uint64_t>(end - offset)) {
            fail(QStringLiteral("the data is cut short"));
        }
        if (bytes.tagAt(offset + 4, type)) {
            return std::make_pair(offset + header, offset + static_cast<qsizetype>(size));
        }
        offset += static_cast<qsizetype>(size);
    }
    return std::nullopt;
}

microseconds mp4Duration(const Bytes& bytes) {
    // An MP4 file opens with an ftyp box, whose type sits at offset 4 after its size.
    if (!bytes.tagAt(4, "ftyp")) {
        fail(QStringLiteral("not MP4 data"));
    }
    const auto moov = findBox(bytes, 0, bytes.size(), "moov");
    // mvhd is searched only inside the body of moov.
    const auto mvhd = moov ? findBox(bytes, moov->first, moov->second, "mvhd") : std::nullopt;
    if (!mvhd) {
        fail(QStringLiteral("the MP4 data has no movie header"));
    }
    const qsizetype body = mvhd->first;
    const auto version = bytes.be(body, 1);
    // Offsets count from the 4 bytes of version and flags. In version 1 the creation and
    // modification times take 8 bytes each, which moves timescale from 12 to 20 and widens
    // duration to 8 bytes.
    const auto timescale = version == 1 ? bytes.be(body + 20, 4) : bytes.be(body + 12, 4);
    const auto duration = version == 1 ? bytes.be(body + 24, 8) : bytes.be(body + 16, 4);
    const auto unknown = version == 1 ? ~std::uint64_t{0} : 0xFFFFFFFFULL;
    // An all-ones duration marks an unknown length. As an example, 90000 units at a timescale of
    // 1000 give 90 seconds.
    if (timescale == 0 || duration == 0 || duration == unknown) {
        fail(QStringLiteral("the MP4 movie header does not state a duration"));
    }
    return scaled(duration, timescale);
}

} // namespace

std::chrono::microseconds MediaDataReader::durationOf(AudioFileType fileType, const QByteArray& data) {
    const Bytes bytes(data);
    switch (fileType) {
    case AudioFileType::flac:
        return flacDuration(bytes);
    case AudioFileType::wav:
        return wavDuration(bytes);
    case AudioFileType::aacLc:
        return mp4Duration(bytes);
    }
    // Reached only for a value outside the enumerators, since every listed case returns.
    fail(QStringLiteral("unknown file type"));
}

QCoro::Task<std::chrono::microseconds> MediaDataReader::getMediaDurationFromBytes(AudioFileType fileType,
                                                                                  QByteArray bytes) {
    // The coroutine never suspends; the duration is computed at once. bytes is taken by value, so
    // the buffer belongs to the coroutine frame.
    co_return durationOf(fileType, bytes);
}

} // namespace talvo
