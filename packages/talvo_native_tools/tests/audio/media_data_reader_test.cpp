/*
 * Checks that MediaDataReader reports the duration of FLAC, WAV and MP4 data given as bytes, and
 * that it refuses foreign, truncated or length-less data with a specific reason. The FLAC and WAV
 * samples are a 1.5 s tone made once by sox and flac and cached in the scratch directory. The MP4
 * samples are built by hand as a minimal box tree whose movie header carries the timescale and
 * duration. failureOf turns any thrown error into the text the second test compares.
 */
#include "audio_test_support.h"

#include "talvo_native_tools/audio_recorder/media_data_reader.h"

#include "orvel_testing/event_loop.h"
#include "orvel_utils/utils/error_text.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace std::chrono;
using talvo::AudioFileType;
using talvo::MediaDataReader;
using namespace talvo::testing;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// 1.5 s of a 440 Hz tone written by the reference tools.
QByteArray toneFile(const char* extension) {
    const QString path = scratchDir() + QStringLiteral("/tone.") + QString::fromLatin1(extension);
    // The tone is generated only when the cached file is missing, so repeated calls and both tests
    // reuse one file per extension.
    if (!QFile::exists(path)) {
        const QString wav = scratchDir() + QStringLiteral("/tone-source.wav");
        // sox synthesizes 1.5 s of a 440 Hz sine at 16 kHz, mono, 16-bit, with -D turning off
        // dithering.
        runTool(QStringLiteral("sox"), {QStringLiteral("-D"), QStringLiteral("-n"), QStringLiteral("-r"),
                                        QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                                        QStringLiteral("-b"), QStringLiteral("16"), wav, QStringLiteral("synth"),
                                        QStringLiteral("1.5"), QStringLiteral("sine"), QStringLiteral("440")});
        // The WAV case copies the sox output as is; any other extension is encoded to FLAC from
        // it.
        if (QString::fromLatin1(extension) == QStringLiteral("wav")) {
            QFile::copy(wav, path);
        } else {
            runTool(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), path, wav});
        }
    }
    return readAll(path);
}

QByteArray box(const char* type, const QByteArray& body) {
    QByteArray out(4, '\0');
    // An MP4 box is a 4-byte big-endian size that counts itself and the 4-byte type, followed by
    // the body, so a 20-byte body gives a size of 28.
    qToBigEndian<quint32>(static_cast<quint32>(body.size() + 8), out.data());
    return out + QByteArray(type, 4) + body;
}

// The boxes a player needs to find the duration: file type, then a movie with its header.
QByteArray mp4WithMovieHeader(int version, quint32 timescale, quint64 duration) {
    // Version 1 widens the dates and duration to 64 bits. After version, flags and two 8-byte
    // dates, the timescale sits at offset 20 and the duration at 24. Version 0 has 4-byte dates,
    // which puts them at 12 and 16.
    QByteArray mvhd(version == 1 ? 32 : 20, '\0');
    mvhd[0] = static_cast<char>(version);
    if (version == 1) {
        qToBigEndian<quint32>(timescale, mvhd.data() + 20);
        qToBigEndian<quint64>(duration, mvhd.data() + 24);
    } else {
        qToBigEndian<quint32>(timescale, mvhd.data() + 12);
        qToBigEndian<quint32>(static_cast<quint32>(duration), mvhd.data() + 16);
    }
    // The 80 zero bytes fill in the remaining fixed fields of a standard movie header (rate,
    // volume, matrix, next track ID).
    mvhd += QByteArray(80, '\0');
    // The media data box comes before the movie, so the reader must skip a box to find the header.
    return box("ftyp", QByteArray("M4A \0\0\0\0M4A isom", 16)) + box("mdat", QByteArray(1000, 'x')) +
           box("moov", box("mvhd", mvhd) + box("trak", QByteArray(40, '\0')));
}

QString failureOf(AudioFileType type, const QByteArray& bytes) {
    try {
        // await rethrows the reader's failure here, and errorText gives the text with the prefix
        // the second test expects.
        orvel::testing::await(MediaDataReader::getMediaDurationFromBytes(type, bytes));
    } catch (const std::exception& error) {
        return orvel::errorText(error);
    }
    // A successful read returns a text that no expected reason matches, so the comparison fails
    // visibly.
    return QStringLiteral("no failure");
}

} // namespace

TEST(MediaDataReader, ReadsTheDurationOfEachKind) {
    struct Case {
        const char* name;
        AudioFileType type;
        QByteArray bytes;
        microseconds expected;
    };
    // For "mp4 v0" the duration is 3 * 44100 + 22050 = 154350 ticks at 44100 per second, 3.5 s;
    // for "mp4 v1" it is 7250 ticks at 1000 per second, 7.25 s.
    const Case cases[] = {
        {"flac", AudioFileType::flac, toneFile("flac"), microseconds(1500000)},
        {"wav", AudioFileType::wav, toneFile("wav"), microseconds(1500000)},
        {"mp4 v0", AudioFileType::aacLc, mp4WithMovieHeader(0, 44100, 3 * 44100 + 22050), microseconds(3500000)},
        {"mp4 v1", AudioFileType::aacLc, mp4WithMovieHeader(1, 1000, 7250), microseconds(7250000)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orvel::testing::await(MediaDataReader::getMediaDurationFromBytes(c.type, c.bytes)), c.expected)
            << c.name;
    }
}

TEST(MediaDataReader, FailsClearlyOnForeignTruncatedOrLengthlessData) {
    const QByteArray flac = toneFile("flac");
    const QByteArray wav = toneFile("wav");
    // The first 42 bytes are the 4-byte marker, the 4-byte block header and the 34-byte STREAMINFO
    // body, so no audio frames remain.
    QByteArray emptyFlac = flac.left(42);
    // The 36-bit total sample count starts in the low four bits of byte 13 of the STREAMINFO body
    // (file offset 8 + 10 + 3) and runs through the next four bytes; clearing both parts makes the
    // count zero.
    emptyFlac[8 + 10 + 3] = static_cast<char>(emptyFlac[8 + 10 + 3] & 0xF0); // total samples: unknown
    emptyFlac.replace(8 + 10 + 4, 4, QByteArray(4, '\0'));
    struct Case {
        const char* name;
        AudioFileType type;
        QByteArray bytes;
        const char* reason;
    };
    // Empty input is reported as not FLAC rather than cut short. Chopping 30 bytes leaves the moov
    // box declaring more bytes than remain. A version 0 duration of all ones is read as no stated
    // duration.
    const Case cases[] = {
        {"wav as flac", AudioFileType::flac, wav, "not FLAC data"},
        {"flac as wav", AudioFileType::wav, flac, "not WAV data"},
        {"text as mp4", AudioFileType::aacLc, QByteArray("hello, this is not a movie"), "not MP4 data"},
        {"nothing", AudioFileType::flac, QByteArray(), "not FLAC data"},
        {"flac cut in its header", AudioFileType::flac, flac.left(20), "the data is cut short"},
        {"flac without length", AudioFileType::flac, emptyFlac, "the FLAC data does not state its length"},
        {"wav cut in its data", AudioFileType::wav, wav.left(wav.size() / 2), "the data is cut short"},
        {"mp4 cut in its movie", AudioFileType::aacLc, mp4WithMovieHeader(0, 1000, 5000).chopped(30),
         "the data is cut short"},
        {"mp4 with unknown duration", AudioFileType::aacLc, mp4WithMovieHeader(0, 1000, 0xFFFFFFFF),
         "the MP4 movie header does not state a duration"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf(c.type, c.bytes),
                  QStringLiteral("Exception: Could not read the duration of the audio: ") + QString::fromLatin1(c.reason))
            << c.name;
    }
}
