// A take whose program died while recording: the frames on disk become a whole FLAC file again.
#include "audio_test_support.h"

#include "talvo_native_tools/audio_recorder/flac_file_writer.h"
#include "talvo_native_tools/audio_recorder/flac_repair.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

using namespace talvo;
using namespace talvo::testing;

namespace {

QString scratchFile(const QString& name) {
    return QDir(scratchDir()).filePath(QUuid::createUuid().toString(QUuid::Id128) + name);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// What a killed recorder leaves: the bytes the writer had handed to the file system mid-take, cut
// `cutBytes` short (a frame the kill interrupted).
QByteArray interruptedTake(const QByteArray& pcm, int cutBytes) {
    const QString path = scratchFile(QStringLiteral("-live.flac"));
    FlacFileWriter writer(path);
    writer.write(reinterpret_cast<const std::int16_t*>(pcm.constData()),
                 static_cast<std::size_t>(pcm.size() / 2));
    QByteArray onDisk = readAll(path); // before finish: STREAMINFO still says 0 samples, no MD5
    writer.finish();
    return onDisk.left(onDisk.size() - cutBytes);
}

QString metaflac(const QString& option, const QString& path) {
    return QString::fromUtf8(runTool(QStringLiteral("metaflac"), {option, path}).output).trimmed();
}

} // namespace

TEST(FlacRepair, AnInterruptedTakeBecomesAWholeFileWithTheAudioThatWasWritten) {
    const QByteArray pcm = speechPcm() + speechPcm();
    struct Case {
        const char* name;
        int cutBytes;
    };
    for (const auto& c : std::vector<Case>{{"ends on a frame boundary", 0}, {"last frame cut off", 700}}) {
        SCOPED_TRACE(c.name);
        const QByteArray broken = interruptedTake(pcm, c.cutBytes);
        ASSERT_GT(broken.size(), 8192) << "the writer had frames on disk";
        const QString path = scratchFile(QStringLiteral(".flac"));
        writeAll(path, broken);
        ASSERT_EQ(metaflac(QStringLiteral("--show-total-samples"), path), QStringLiteral("0"))
            << "header not yet written";

        const std::uint64_t kept = repairFlacFile(path);
        ASSERT_GT(kept, 0u);
        // The reference tool checks every frame and the MD5 of the decoded audio against STREAMINFO.
        const ToolResult test =
            runTool(QStringLiteral("flac"), {QStringLiteral("-t"), QStringLiteral("-s"), path});
        EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
        EXPECT_EQ(metaflac(QStringLiteral("--show-total-samples"), path), QString::number(kept));
        EXPECT_NE(metaflac(QStringLiteral("--show-md5sum"), path),
                  QStringLiteral("00000000000000000000000000000000"));
        // Lossless: the repaired file holds exactly the first samples the user spoke.
        const QByteArray decoded = decodeFlac(path);
        EXPECT_EQ(decoded.size(), static_cast<qsizetype>(kept * 2));
        EXPECT_TRUE(pcm.startsWith(decoded));
    }
}

TEST(FlacRepair, AFileWithoutAudioIsReportedEmptyAndLeftAlone) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // A take stopped before its first frame: a finished file with no samples.
    const QString emptyTake = scratchFile(QStringLiteral("-empty.flac"));
    FlacFileWriter(emptyTake).finish();
    const QByteArray headerOnly = readAll(emptyTake);
    for (const auto& c : std::vector<Case>{{"empty file", QByteArray()},
                                           {"header only", headerOnly},
                                           {"not FLAC", QByteArray("RIFF....WAVEfmt ", 16)}}) {
        SCOPED_TRACE(c.name);
        const QString path = scratchFile(QStringLiteral(".flac"));
        writeAll(path, c.bytes);
        EXPECT_EQ(repairFlacFile(path), 0u);
        EXPECT_EQ(readAll(path), c.bytes);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".repair")));
    }
}
