// Client-side latency of a take: from the release (the stopRecording call) to the paste request on the
// "desktop_autopaste" channel, minus the local server's own time for the request (its log line
// "transcription answered in N ms"). Takes of 1 s, 10 s and 60 s of speech through the pipe microphone.
// Run with benchmarks/dictation/run.sh.
#include "audio_test_support.h"

#include "talvo_app/blocs/dictation/dictation_bloc.h"

#include "orvel_auth/orvel_auth_bloc.h"
#include "orvel_testing/event_loop.h"
#include "orvel_testing/memory_key_value_store.h"
#include "plugin_runtime/codec.h"
#include "talvo_db/app/dao/app_sessions_dao.h"
#include "talvo_db/utils/db_utils.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace std::chrono;
using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::runUntil;

namespace {

// Stands in for the native paste service: notes when the request arrives and says it was done.
class TimingPasteChannel : public plugin_runtime::BinaryMessenger {
public:
    void send(const std::string& channel, std::vector<std::uint8_t>, plugin_runtime::BinaryReply reply) override {
        if (channel == "desktop_autopaste") {
            // Each request on this channel overwrites the time, so it holds the latest one. main
            // clears it before every release.
            requestedAt = steady_clock::now();
        }
        if (reply) {
            // Every request is answered at once with a success envelope, so the sender sees the
            // paste done without any native service.
            const auto answer = plugin_runtime::encodeEnvelope(plugin_runtime::Envelope::success(true));
            reply(answer);
        }
    }
    void setMessageHandler(const std::string&, plugin_runtime::BinaryMessageHandler) override {}
    // Stays empty until a paste request arrives, so an empty value after a take means no paste was
    // asked for.
    std::optional<steady_clock::time_point> requestedAt;
};

// The server's time for the latest transcription, from its log.
std::optional<long long> serverMsAfter(const QString& logPath, qint64 offset) {
    QFile log(logPath);
    // Reads only what was appended since `offset`. A failed open or seek gives no value.
    if (!log.open(QIODevice::ReadOnly) || !log.seek(offset)) return std::nullopt;
    static const QRegularExpression line(QStringLiteral("transcription answered in (\\d+) ms"));
    std::optional<long long> ms;
    auto it = line.globalMatch(QString::fromUtf8(log.readAll()));
    while (it.hasNext()) ms = it.next().captured(1).toLongLong();
    return ms;
}

// Taken before the release, so serverMsAfter reads only lines written for this take.
qint64 logSize(const QString& logPath) { return QFile(logPath).size(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // An empty list gives 0, so a take length whose runs all failed still prints a line.
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString serverUrl = qEnvironmentVariable("TALVO_LOCAL_SERVER_URL");
    const QString serverLog = qEnvironmentVariable("TALVO_LOCAL_SERVER_LOG");
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    if (serverUrl.isEmpty() || serverLog.isEmpty() || !haveTestAudioServer()) {
        std::fprintf(stderr, "run through benchmarks/dictation/run.sh (PulseAudio pipe source and the local server)\n");
        return 2;
    }

    auto auth = orvel::OrvelAuthBloc::create(QUrl(serverUrl + QStringLiteral("/auth")),
                                             std::make_shared<orvel::testing::MemoryKeyValueStore>());
    // Waits until the auth bloc's session subject holds a value before signing up.
    runUntil([&] { return auth->apiController()->sessionSubject().value().has_value(); });
    // A fresh address per run from the first 12 hex digits of a new UUID, so repeated runs against
    // the same server do not sign up the same account.
    const QString email = QStringLiteral("bench-%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    if (!await(auth->loginController()->signUpWithEmail(email, QStringLiteral("Bench"), QStringLiteral("bench password 1")))
             .isSuccessful()) {
        std::fprintf(stderr, "could not sign up on the local server\n");
        return 1;
    }
    auto backend = await(TalvoBackendBloc::create(auth, ServerConfig::custom(serverUrl)));

    QTemporaryDir dir;
    // The database lives in the temporary directory and is removed with it on exit.
    auto database = AppDatabase::create(DbUtils::openSqliteDatabaseAt(dir.filePath(QStringLiteral("app_db_v1.sqlite"))));
    const AppSession session = await(database->appSessionsDao()->insertAppSession({}));
    auto settings = AppSettingsBloc::create(std::make_shared<orvel::testing::MemoryKeyValueStore>());
    auto files = std::make_shared<RecordingFileStore>(orvel::getCommonFileStore({.basePath = dir.path()}));
    TimingPasteChannel paste;
    // The takes are fed faster than real time; the length rules see the take's spoken length instead.
    auto takeClock = std::make_shared<nanoseconds>(0);
    auto bloc = DictationBloc::create(database, session, settings, backend, files,
                                      DictationRecordingEnvironment{.clock = [takeClock] { return *takeClock; },
                                                                    .pasteMessenger = &paste});
    // The first start after launch also loads the audio module and reads the microphones; later starts
    // find both done.
    std::optional<double> firstStartMs;
    std::vector<double> laterStartMs;

    std::printf("take   run  release->paste  server  client-side (target < 60 ms, 50 ms of it the prescribed wait)\n");
    for (const int seconds : {1, 10, 60}) {
        std::vector<double> clientSide;
        for (int run = 0; run < runs; ++run) {
            const auto pressed = steady_clock::now();
            await(bloc->startRecording());
            // Time from the call to the awaited end of startRecording. The first run is kept apart
            // because it also pays for loading the audio module.
            const double startMs = duration<double, std::milli>(steady_clock::now() - pressed).count();
            if (!firstStartMs) {
                firstStartMs = startMs;
            } else {
                laterStartMs.push_back(startMs);
            }
            auto& capture = bloc->controller()->dictationController()->recorder()->capture();
            // Feeding starts only once a capture stream on the pipe source exists, so no bytes are
            // written before anything reads them.
            if (!waitForSourceOutput(QStringLiteral("pipemic"))) {
                std::fprintf(stderr, "no capture stream\n");
                return 1;
            }
            // For example, a 10 s take is 320000 bytes, and the wait below ends at 160000 captured
            // samples.
            const qsizetype bytes = qsizetype(seconds) * 32000;
            PipeFeeder feeder(pipeMicFifo(), speechPcm(), 64 * 1024, milliseconds(5), bytes);
            feeder.start();
            // Waits up to 2 minutes for every fed sample to be captured. It does not check
            // afterwards whether that happened.
            runUntil([&] { return capture.capturedSamples() >= static_cast<std::uint64_t>(bytes / 2); }, minutes(2));

            *takeClock += std::chrono::seconds(seconds);
            // Cleared so that a request missing for this take shows as a failure instead of the
            // previous take's time.
            paste.requestedAt.reset();
            const qint64 logOffset = logSize(serverLog);
            const auto released = steady_clock::now();
            await(bloc->stopRecording(true));
            const auto serverMs = serverMsAfter(serverLog, logOffset);
            if (!paste.requestedAt || !serverMs) {
                // A loaded machine may need longer than the client's transfer timeout for a long take.
                std::printf("%3d s  %3d  failed (status %s), not counted\n", seconds, run + 1,
                            qPrintable(orvel::enumName(bloc->controller()->recordingStatus().value())));
                // A failed run is reported and left out of the median. The loop goes on with the
                // next run.
                continue;
            }
            const double total = duration<double, std::milli>(*paste.requestedAt - released).count();
            // Client-side time is the release-to-request time minus the server's own time. For
            // example, 180 ms total with a server time of 125 ms gives 55 ms.
            clientSide.push_back(total - static_cast<double>(*serverMs));
            std::printf("%3d s  %3d  %11.1f ms  %5lld ms  %8.1f ms\n", seconds, run + 1, total, *serverMs, clientSide.back());
            std::fflush(stdout);
        }
        std::printf("%3d s  median client-side latency %.1f ms\n", seconds, median(clientSide));
    }
    std::printf("start (press -> capture running): first after launch, loading the audio module, %.1f ms; "
                "later starts median %.1f ms\n",
                firstStartMs.value_or(0.0), median(laterStartMs));
    return 0;
}
