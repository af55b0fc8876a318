/*
 * Helpers for the audio tests: they run command-line tools, make test speech and silence as 16 kHz
 * mono 16-bit PCM, decode FLAC takes and drive the test PulseAudio daemon. On Windows builds, tool
 * runs, FIFO writes and background tools go over the bridge connection to the Linux side;
 * elsewhere they use QProcess and the FIFO directly. Every generated file lives in the single
 * scratch directory of the process. PipeFeeder paces writes into a microphone FIFO from a Qt
 * timer, TestMicrophone loads and unloads a source module with pactl, and BackgroundTool keeps a
 * process running for its own lifetime.
 */
#include "audio_test_support.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#ifdef Q_OS_WIN
#include "audio_bridge_client.h"

#include <QJsonArray>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace talvo::testing {

ToolResult runTool(const QString& program, const QStringList& arguments) {
#ifdef Q_OS_WIN
    // Wine starts Linux programs without waiting for them: the Linux side runs them.
    return runBridgedTool(program, arguments);
#else
    QProcess process;
    // Standard error is kept apart, so only standard output lands in ToolResult.output.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        return {-1, {}};
    }
    // Closing stdin gives any tool that reads it an immediate end of input.
    process.closeWriteChannel();
    // A tool still running after 30 s is killed and reported as exit code -1, the same as one that
    // failed to start within 10 s.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {-1, {}};
    }
    // A crash also counts as -1, so exit code 0 means a normal exit with status 0.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput()};
#endif
}

QString scratchDir() {
    // Created on the first call and deleted, with its contents, when static objects are destroyed
    // at process exit; every call returns the same path.
    static QTemporaryDir dir;
    return dir.path();
}

TestMicrophone::TestMicrophone(QString name, Kind kind) : name_(std::move(name)), kind_(kind) {
    plug();
}

bool TestMicrophone::plug() {
    // Already loaded, so plugging twice does not load a second module.
    if (!module_.isEmpty()) {
        return true;
    }
    QStringList arguments{QStringLiteral("load-module")};
    if (kind_ == Kind::pipe) {
        // A pipe source reads 16 kHz mono s16le from this FIFO, the same format as the test PCM.
        fifo_ = scratchDir() + QLatin1Char('/') + name_ + QStringLiteral(".fifo");
        arguments << QStringLiteral("module-pipe-source") << QStringLiteral("file=") + fifo_
                  << QStringLiteral("format=s16le") << QStringLiteral("rate=16000") << QStringLiteral("channels=1");
    } else {
        arguments << QStringLiteral("module-remap-source") << QStringLiteral("master=nullsink.monitor");
    }
    // The description equals the name, so Windows, which labels devices by description, shows the
    // source under that same name.
    arguments << QStringLiteral("source_name=") + name_ << QStringLiteral("source_properties=device.description=") + name_;
    const ToolResult loaded = runTool(QStringLiteral("pactl"), arguments);
    if (loaded.exitCode == 0) {
        // pactl load-module prints the new module's index, which unplug passes to unload-module;
        // an empty module_ means not plugged.
        module_ = QString::fromUtf8(loaded.output).trimmed();
    }
    return !module_.isEmpty();
}

bool TestMicrophone::unplug() {
    if (module_.isEmpty()) {
        return true;
    }
    const bool unloaded = runTool(QStringLiteral("pactl"), {QStringLiteral("unload-module"), module_}).exitCode == 0;
    // Cleared even when unloading failed, so plugged() reads false afterwards.
    module_.clear();
    return unloaded;
}

QString speechWavPath() {
    // Built once. If a tool fails the lambda throws, and by the language's rule for static locals
    // the next call tries again.
    static const QString path = [] {
        const QString spoken = scratchDir() + QStringLiteral("/spoken.wav");
        const QString wav = scratchDir() + QStringLiteral("/speech.wav");
        // -D turns off dither in sox so the PCM comes out the same on every run, and pad adds 0.3
        // s of silence at both ends.
        if (runTool(QStringLiteral("flite"), {QStringLiteral("-voice"), QStringLiteral("kal16"), QStringLiteral("-t"),
                                              QStringLiteral("please send the report to the team tomorrow morning"),
                                              QStringLiteral("-o"), spoken})
                    .exitCode != 0 ||
            runTool(QStringLiteral("sox"), {QStringLiteral("-D"), spoken, QStringLiteral("-r"), QStringLiteral("16000"),
                                            QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                                            QStringLiteral("16"), QStringLiteral("-e"), QStringLiteral("signed-integer"),
                                            wav, QStringLiteral("pad"), QStringLiteral("0.3"), QStringLiteral("0.3")})
                    .exitCode != 0) {
            throw std::runtime_error("could not make the test speech with flite and sox");
        }
        return wav;
    }();
    return path;
}

const QByteArray& speechPcm() {
    static const QByteArray pcm = [] {
        const QString raw = scratchDir() + QStringLiteral("/speech.raw");
        // Converts the WAV to headerless raw samples and keeps its 16 kHz mono 16-bit format.
        if (runTool(QStringLiteral("sox"), {QStringLiteral("-D"), speechWavPath(), QStringLiteral("-t"),
                                            QStringLiteral("raw"), raw})
                .exitCode != 0) {
            throw std::runtime_error("could not convert the test speech to raw PCM");
        }
        QFile file(raw);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    return pcm;
}

QByteArray spokenPcm(const QString& phrase) {
    // A fresh UUID names the files, so calls with different phrases do not overwrite each other;
    // nothing is cached between calls.
    const QString name = QUuid::createUuid().toString(QUuid::Id128);
    const QString wav = scratchDir() + QLatin1Char('/') + name + QStringLiteral(".wav");
    const QString raw = scratchDir() + QLatin1Char('/') + name + QStringLiteral(".raw");
    if (runTool(QStringLiteral("flite"), {QStringLiteral("-voice"), QStringLiteral("kal16"), QStringLiteral("-t"), phrase,
                                          QStringLiteral("-o"), wav}).exitCode != 0 ||
        runTool(QStringLiteral("sox"), {QStringLiteral("-D"), wav, QStringLiteral("-r"), QStringLiteral("16000"),
                                        QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"),
                                        QStringLiteral("-e"), QStringLiteral("signed-integer"), QStringLiteral("-t"),
                                        QStringLiteral("raw"), raw, QStringLiteral("pad"), QStringLiteral("0.3"),
                                        QStringLiteral("0.3")}).exitCode != 0) {
        throw std::runtime_error("flite and sox must be installed");
    }
    QFile file(raw);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// 16000 samples a second at 2 bytes each: 0.2 s gives 3200 samples, or 6400 zero bytes, and the
// sample count is truncated.
QByteArray silencePcm(double seconds) { return QByteArray(static_cast<qsizetype>(seconds * 16000) * 2, '\0'); }

QByteArray decodeFlac(const QString& path) {
    // The decoded file sits next to the FLAC, and -f overwrites any earlier decode.
    const QString raw = path + QStringLiteral(".decoded.raw");
    // Forcing raw little-endian signed output makes the bytes comparable with the s16le PCM that
    // was fed in.
    const auto result = runTool(QStringLiteral("flac"),
                                {QStringLiteral("-d"), QStringLiteral("-f"), QStringLiteral("-s"),
                                 QStringLiteral("--force-raw-format"), QStringLiteral("--endian=little"),
                                 QStringLiteral("--sign=signed"), QStringLiteral("-o"), raw, path});
    if (result.exitCode != 0) {
        // Returns a short text in place of PCM, so comparisons with the expected audio fail
        // instead of this helper throwing.
        return QByteArray("decoding failed");
    }
    QFile file(raw);
    file.open(QIODevice::ReadOnly);
    const QByteArray pcm = file.readAll();
    file.remove();
    return pcm;
}

bool haveTestAudioServer() {
#ifdef Q_OS_WIN
    if (!haveAudioBridge()) {
        return false;
    }
#endif
    // Presence is judged by the environment giving a FIFO path, not by contacting the daemon.
    return !pipeMicFifo().isEmpty();
}

QString pipeMicFifo() { return qEnvironmentVariable("TALVO_PIPE_MIC_FIFO"); }

bool waitForSourceOutput(const QString& source, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const QString sources = QString::fromUtf8(runTool(QStringLiteral("pactl"),
                                                          {QStringLiteral("list"), QStringLiteral("short"),
                                                           QStringLiteral("sources")}).output);
        const QString outputs = QString::fromUtf8(runTool(QStringLiteral("pactl"),
                                                          {QStringLiteral("list"), QStringLiteral("short"),
                                                           QStringLiteral("source-outputs")}).output);
        QString index;
        // In the short source list, column 0 is the index and column 1 the name. The index is
        // looked up again each round, so a source that appears late is still found.
        for (const auto& line : sources.split(QLatin1Char('\n'))) {
            const auto fields = line.split(QLatin1Char('\t'));
            if (fields.size() > 1 && fields[1] == source) {
                index = fields[0];
            }
        }
        for (const auto& line : outputs.split(QLatin1Char('\n'))) {
            const auto fields = line.split(QLatin1Char('\t'));
            // Column 1 of a source output is the index of the source it reads from.
            if (!index.isEmpty() && fields.size() > 1 && fields[1] == index) {
                return true;
            }
        }
        // Waits 50 ms in a local event loop, so timers and other Qt events keep running between
        // polls.
        QEventLoop pause;
        QTimer::singleShot(50, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return false;
}

// A negative totalBytes means the PCM's own size, fed once.
PipeFeeder::PipeFeeder(const QString& fifo, QByteArray pcm, qsizetype chunkBytes, std::chrono::milliseconds tick,
                       qsizetype totalBytes)
    : pcm_(std::move(pcm)), chunk_(chunkBytes), total_(totalBytes < 0 ? pcm_.size() : totalBytes) {
#ifdef Q_OS_WIN
    bridge_ =
        openBridge({{QStringLiteral("op"), QStringLiteral("feed")}, {QStringLiteral("path"), fifo}}).socket;
#else
    // O_NONBLOCK keeps the open and the writes from blocking the loop; POSIX fails such an open
    // for writing when nothing reads the FIFO, and that failure throws here.
    fd_ = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        throw std::runtime_error("could not open the microphone FIFO for writing");
    }
#endif
    // PreciseTimer keeps each tick close to its interval, which sets the feeding pace.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(tick);
    QObject::connect(&timer_, &QTimer::timeout, [this] { writeChunk(); });
}

PipeFeeder::~PipeFeeder() {
#ifdef Q_OS_WIN
    // Gives pending bytes up to 5 s to go out before the connection closes.
    bridge_->waitForBytesWritten(5000);
    bridge_->disconnectFromHost();
#else
    if (fd_ >= 0) {
        ::close(fd_);
    }
#endif
}

void PipeFeeder::start() {
    // The first chunk goes out at once, and the rest follow one per tick.
    writeChunk();
    timer_.start();
}

void PipeFeeder::writeChunk() {
    // written_ modulo the PCM size wraps back to the start of the PCM when a larger total is fed.
    const qsizetype offset = pcm_.isEmpty() ? 0 : written_ % pcm_.size();
    // A chunk stops at the end of the PCM and at the total. For example, with 10000 bytes of PCM,
    // 4096-byte chunks and a total of 15000, the chunks are 4096, 4096 and 1808, then 4096 and 904
    // from the start again.
    const qsizetype count = std::min({chunk_, total_ - written_, pcm_.size() - offset});
    if (count > 0) {
        // Advances by what was actually accepted, so a partial or empty write resumes at that
        // point on the next tick.
        written_ += writeSome(pcm_.constData() + offset, count);
    }
    if (done()) {
        timer_.stop();
    }
}

qsizetype PipeFeeder::writeSome(const char* data, qsizetype count) {
#ifdef Q_OS_WIN
    const qint64 n = bridge_->write(data, count);
    bridge_->flush();
#else
    const auto n = ::write(fd_, data, static_cast<size_t>(count));
    // A full FIFO is not an error: nothing was written, and the next tick tries again.
    if (n < 0 && errno == EAGAIN) {
        return 0;
    }
#endif
    if (n < 0) {
        throw std::runtime_error("could not write to the microphone FIFO");
    }
    return static_cast<qsizetype>(n);
}

BackgroundTool::BackgroundTool(const QString& program, const QStringList& arguments) {
#ifdef Q_OS_WIN
    try {
        handle_ = openBridge({{QStringLiteral("op"), QStringLiteral("spawn")},
                              {QStringLiteral("program"), program},
                              {QStringLiteral("args"), QJsonArray::fromStringList(arguments)}})
                      .socket;
        started_ = true;
    } catch (const std::runtime_error&) {
    }
#else
    // The process is started and kept even if it failed to start; started() reports which
    // happened.
    auto process = std::make_unique<QProcess>();
    process->start(program, arguments);
    started_ = process->waitForStarted(10000);
    handle_ = std::move(process);
#endif
}

BackgroundTool::~BackgroundTool() {
    // Only a local process is killed here; on Windows the handle is the bridge socket, so the cast
    // yields null.
    if (auto* process = qobject_cast<QProcess*>(handle_.get())) {
        process->kill();
        process->waitForFinished();
    }
    // A bridge connection stops its tool as it closes (the object's destruction).
}

} // namespace talvo::testing
