// Real processes: each start is the probe program (single_instance_probe.cpp) in a private runtime
// directory, as a user would start the application twice.
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// One started probe process. The destructor kills it if it still runs, so a failed assertion
// leaves no instance holding the socket for the next test.
class Probe {
public:
    // XDG_RUNTIME_DIR points at the test's own directory, so only the probes of one test meet at
    // one socket. Standard error is forwarded, so only standard output is parsed.
    explicit Probe(const QString& runtimeDir) {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(qEnvironmentVariable("TALVO_SINGLE_INSTANCE_PROBE"), {});
    }
    ~Probe() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // The next line of output (without log lines), or "" when none came in time.
    QByteArray nextLine(std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
        // One deadline covers the whole call. Other output lines cannot stretch the wait, because
        // each wait uses only the time left.
        const auto end = Clock::now() + timeout;
        for (;;) {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                if (line == "primary" || line == "secondary" || line.startsWith("activated")) return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            // Lines already buffered are read above before this check. So a process that printed
            // its report and then exited still delivers it, and "" comes only after that.
            if (left.count() <= 0 || process.state() == QProcess::NotRunning) return {};
            process.waitForReadyRead(static_cast<int>(left.count()));
        }
    }

    // True when the process ended by itself with exit code 0.
    bool endsWithZero() {
        // A false from waitForFinished means the 15 s ran out. NormalExit is checked too, because
        // the exit code of a killed process says nothing.
        return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    // kill gives the process no chance to clean up, so its socket file stays behind as after a
    // real crash.
    void crash() {
        process.kill();
        process.waitForFinished(5000);
    }

    QProcess process;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        // The directory gets owner-only rights, like a real runtime directory, so the permission
        // test sees what the instance itself sets on the socket.
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString socketPath() const { return QDir(runtime.path()).filePath(QStringLiteral("talvo-instance")); }

    QTemporaryDir runtime;
};

// Two later starts in turn must each report secondary and exit with 0. The primary must count 1
// and then 2 with front=1, which works only because the probe minimises its window again after
// each report.
TEST_F(SingleInstanceTest, LaterStartsBringTheFirstWindowToTheFrontAndEndWithZero) {
    Probe first(runtime.path());
    ASSERT_EQ(first.nextLine(), "primary");
    for (int start = 1; start <= 2; ++start) {
        Probe later(runtime.path());
        EXPECT_EQ(later.nextLine(), "secondary");
        EXPECT_TRUE(later.endsWithZero());
        EXPECT_EQ(first.nextLine(), "activated " + QByteArray::number(start) + " front=1");
    }
}

// All group and other bits must be clear, and the socket must belong to the runtime directory's
// owner.
TEST_F(SingleInstanceTest, SocketIsClosedToOtherUsers) {
    Probe first(runtime.path());
    ASSERT_EQ(first.nextLine(), "primary");
    const QFileInfo socket(socketPath());
    ASSERT_TRUE(socket.exists());
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(socket.permissions() & others, QFile::Permissions());
    EXPECT_EQ(socket.ownerId(), QFileInfo(runtime.path()).ownerId());
}

TEST_F(SingleInstanceTest, StartAfterACrashTakesOverTheLeftSocket) {
    {
        Probe crashed(runtime.path());
        ASSERT_EQ(crashed.nextLine(), "primary");
        crashed.crash();
    }
    // Without the leftover file this test would only repeat a plain first start.
    ASSERT_TRUE(QFileInfo::exists(socketPath()));

    Probe next(runtime.path());
    ASSERT_EQ(next.nextLine(), "primary");
    Probe later(runtime.path());
    EXPECT_EQ(later.nextLine(), "secondary");
    EXPECT_TRUE(later.endsWithZero());
    // The count starts again at 1 because this is a new primary process.
    EXPECT_EQ(next.nextLine(), "activated 1 front=1");
}

// A short wrong line and 4096 bytes without a newline must neither activate nor get a reply. The
// real start afterwards must then be activation 1, which proves that neither stranger counted.
TEST_F(SingleInstanceTest, OtherMessagesDoNotActivate) {
    Probe first(runtime.path());
    ASSERT_EQ(first.nextLine(), "primary");
    for (const QByteArray& message : {QByteArray("hello\n"), QByteArray(4096, 'a')}) {
        QLocalSocket stranger;
        stranger.connectToServer(socketPath());
        ASSERT_TRUE(stranger.waitForConnected(5000));
        stranger.write(message);
        stranger.waitForBytesWritten(5000);
        // Closed by the instance without an answer.
        EXPECT_TRUE(stranger.state() == QLocalSocket::UnconnectedState || stranger.waitForDisconnected(5000));
        EXPECT_TRUE(stranger.readAll().isEmpty());
    }
    Probe later(runtime.path());
    EXPECT_TRUE(later.endsWithZero());
    EXPECT_EQ(first.nextLine(), "activated 1 front=1");
}

} // namespace
