#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>

class QTcpSocket;

namespace talvo::testing {

struct ToolResult {
    int exitCode;
    QByteArray output;
};

// Runs a command-line tool to its end (30 s at most) and returns its exit code and standard output. Under
// Wine the audio tools run on the Linux side, which maps Windows paths among the arguments.
ToolResult runTool(const QString& program, const QStringList& arguments);

// A directory for this test process, removed at exit.
QString scratchDir();

// The test phrase spoken by flite, 16 kHz mono 16-bit without dither, with 0.3 s of silence before and
// after. Made once per process.
const QByteArray& speechPcm();
QString speechWavPath();

// `phrase` spoken by flite as 16 kHz mono 16-bit PCM without dither, 0.3 s of silence before and after.
QByteArray spokenPcm(const QString& phrase);

// `seconds` of digital silence.
QByteArray silencePcm(double seconds);

// The PCM of a FLAC file as decoded by the reference `flac` tool.
QByteArray decodeFlac(const QString& path);

// True when the test daemon is there (scripts/test starts it) and, under Wine, the Linux side that drives it.
bool haveTestAudioServer();
QString pipeMicFifo();

// Waits until the daemon shows a capture stream reading from `source` (by name).
bool waitForSourceOutput(const QString& source, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// A microphone of the test daemon for the life of the object, like a headset plugged in; its source name
// is also its description. A `pipe` one records what is written to fifo(); a `silent` one hears the null
// sink's monitor.
class TestMicrophone {
public:
    enum class Kind { silent, pipe };
    TestMicrophone(QString name, Kind kind);
    ~TestMicrophone() { unplug(); }
    TestMicrophone(const TestMicrophone&) = delete;
    TestMicrophone& operator=(const TestMicrophone&) = delete;

    // Like pulling it out; false when the daemon refused.
    bool unplug();
    // Like putting it back in (after unplug); false when the daemon refused.
    bool plug();
    bool plugged() const { return !module_.isEmpty(); }
    const QString& name() const { return name_; }
    const QString& fifo() const { return fifo_; }

private:
    QString name_;
    Kind kind_;
    QString fifo_;
    QString module_;
};

// Writes PCM into a FIFO from the UI loop without ever blocking it: `chunkBytes` per tick. With a
// `totalBytes` beyond the PCM's size it starts over from its beginning until the total is written.
class PipeFeeder {
public:
    PipeFeeder(const QString& fifo, QByteArray pcm, qsizetype chunkBytes, std::chrono::milliseconds tick,
               qsizetype totalBytes = -1);
    ~PipeFeeder();
    void start();
    bool done() const { return written_ == total_; }
    qsizetype written() const { return written_; }

private:
    void writeChunk();
    qsizetype writeSome(const char* data, qsizetype count);
#ifdef Q_OS_WIN
    std::unique_ptr<QTcpSocket> bridge_; // the Linux side writes into the FIFO
#else
    int fd_ = -1;
#endif
    QByteArray pcm_;
    qsizetype chunk_;
    qsizetype total_;
    qsizetype written_ = 0;
    QTimer timer_;
};

// A tool that runs in the background for the life of the object (stopped by its PID), under Wine on the
// Linux side.
class BackgroundTool {
public:
    BackgroundTool(const QString& program, const QStringList& arguments);
    ~BackgroundTool();
    BackgroundTool(const BackgroundTool&) = delete;
    BackgroundTool& operator=(const BackgroundTool&) = delete;
    bool started() const { return started_; }

private:
    bool started_ = false;
    std::unique_ptr<QObject> handle_; // the process, or the bridge connection that keeps it alive
};

} // namespace talvo::testing
