/*
 * Makes FLAC speech at test time by running three external programs in a temporary directory.
 * flite synthesises a WAV, sox resamples it to raw 16-bit signed samples at the asked rate and
 * channel count with 0.3 s of silence at each end, and flac encodes those raw samples with
 * matching parameters. Each result is kept for the rest of the process, keyed by phrase, rate and
 * channels.
 */
#include "support/test_audio.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace local_server_test {
namespace {

void run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A timeout after 60 s, a crash or a non-zero exit code all throw with the program's stderr,
    // so a missing tool fails the test loudly.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        throw std::runtime_error((program + u" failed: "_s).toStdString() + process.readAllStandardError().toStdString());
    }
}

} // namespace

QByteArray spokenFlacAt(const QString& phrase, int rate, int channels) {
    static QHash<QString, QByteArray> cache;
    // For example, "open the door" at 16000 Hz mono gives the key "open the door|16000|1".
    const QString key = u"%1|%2|%3"_s.arg(phrase).arg(rate).arg(channels);
    if (cache.contains(key)) return cache.value(key);
    QTemporaryDir dir;
    const QString wav = dir.filePath(u"speech.wav"_s);
    const QString raw = dir.filePath(u"speech.raw"_s);
    const QString flac = dir.filePath(u"speech.flac"_s);
    run(u"flite"_s, {u"-voice"_s, u"kal16"_s, u"-t"_s, phrase, u"-o"_s, wav});
    run(u"sox"_s, {u"-D"_s, wav, u"-r"_s, QString::number(rate), u"-c"_s, QString::number(channels), u"-b"_s, u"16"_s,
                   u"-e"_s, u"signed-integer"_s, u"-t"_s, u"raw"_s, raw, u"pad"_s, u"0.3"_s, u"0.3"_s});
    run(u"flac"_s, {u"-s"_s, u"--force-raw-format"_s, u"--endian=little"_s, u"--sign=signed"_s,
                    u"--channels=%1"_s.arg(channels), u"--bps=16"_s, u"--sample-rate=%1"_s.arg(rate), u"-o"_s, flac,
                    raw});
    QFile file(flac);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("no FLAC file was written");
    const QByteArray bytes = file.readAll();
    cache.insert(key, bytes);
    return bytes;
}

QByteArray spokenFlac(const QString& phrase) { return spokenFlacAt(phrase, 16000, 1); }

} // namespace local_server_test
