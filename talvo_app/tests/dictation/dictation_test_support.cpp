/*
 * Builds the shared setting for the dictation tests: a signed-in or unreachable backend, the
 * spoken test phrases, and a DictationTest fixture that gives each test its own database, settings
 * and recordings folder. A test calls makeBloc first, then startTake, speak and releaseAfter for
 * each take, while the listener set up in makeBloc collects every status for statusesSinceStart.
 * LogCapture points the standard output descriptor at a temporary file for as long as it lives.
 * HeldServer accepts raw HTTP connections and keeps each one open until the test writes an answer,
 * so a test decides when and how a transcription request ends.
 */
#include "dictation_test_support.h"

#include "audio_test_support.h"
#include "backend_fixture.h"
#include "fake_plugin.h"

#include "orvel_auth/login/email_form_bloc.h"
#include "orvel_testing/event_loop.h"
#include "talvo_db/app/dao/app_sessions_dao.h"
#include "talvo_db/utils/db_utils.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace talvo::testing {

using namespace std::chrono;
using orvel::testing::await;
using orvel::testing::runUntil;

namespace {

// The local server's address comes only from the environment; an empty value means there is no
// server, and SetUp then skips the test.
QString localServerUrl() { return qEnvironmentVariable("TALVO_LOCAL_SERVER_URL"); }

} // namespace

bool haveLocalServer() { return !localServerUrl().isEmpty(); }

std::shared_ptr<TalvoBackendBloc> signedInLocalBackend() {
    // The static initialiser runs once per process, so all tests share one signed-up user; if the
    // sign-up throws, the static is left uninitialised and the next call tries again.
    static std::shared_ptr<TalvoBackendBloc> backend = [] {
        auto signedIn = backendFor(localServerUrl(), std::nullopt);
        // Twelve characters of a new UUID make the address new on every run, also against a server
        // that keeps the users of earlier runs.
        const QString email = QStringLiteral("dictation-%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        const auto result = await(signedIn->authBloc()->loginController()->signUpWithEmail(
            email, QStringLiteral("Erika"), QStringLiteral("correct horse dictation")));
        if (!result.isSuccessful()) {
            throw std::runtime_error("could not sign up on the local server");
        }
        return signedIn;
    }();
    return backend;
}

std::shared_ptr<TalvoBackendBloc> unreachableBackend() {
    // Port 0 lets the system pick a free port; after the probe closes, nothing listens there, so
    // connections to that port are refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    // The backend holds a session, so a take gets as far as the upload and fails there on the
    // connection, not for want of a login.
    return backendFor(url, validSession());
}

const SpokenPhrase& longPhrase() {
    // The expected transcript differs from the spoken words: "period" and "new line" come back as
    // a full stop and a line break.
    static const SpokenPhrase phrase{spokenPcm(QStringLiteral("call me tomorrow period new line open the door")),
                                     QStringLiteral("call me tomorrow.\nopen the door")};
    return phrase;
}

const SpokenPhrase& shortPhrase() {
    static const SpokenPhrase phrase{spokenPcm(QStringLiteral("open the door")), QStringLiteral("open the door")};
    return phrase;
}

void DictationTest::SetUp() {
    if (!haveTestAudioServer() || !haveLocalServer()) {
        GTEST_SKIP() << "needs the PulseAudio daemon and the local server of scripts/test";
    }
    loadFakePlugin();
    orvel::ToastRecorder::clear();
    // The database and the recordings folder both live in the test's temporary directory, so each
    // test starts empty and leaves nothing behind.
    database = AppDatabase::create(DbUtils::openSqliteDatabaseAt(dir.filePath(QStringLiteral("app_db_v1.sqlite"))));
    // Every take is stored against this session, and rows() lists only the recordings of this
    // session.
    session = await(database->appSessionsDao()->insertAppSession({}));
    settingsStore = std::make_shared<orvel::testing::MemoryKeyValueStore>();
    settingsBloc = AppSettingsBloc::create(settingsStore);
    fileStore = std::make_shared<RecordingFileStore>(
        orvel::getCommonFileStore({.basePath = dir.filePath(QStringLiteral("support"))}));
}

void DictationTest::TearDown() {
    // The listener is cancelled first, so no status arrives while the fixture is being torn down.
    statusListener.cancel();
    if (bloc && bloc->recordingActive()) {
        // Leave the microphone free for the next test.
        await(controller().dictationController()->stopRecording());
    }
    orvel::testing::drainEvents();
}

void DictationTest::makeBloc(std::shared_ptr<TalvoBackendBloc> backend, plugin_runtime::BinaryMessenger* pasteMessenger) {
    // A null backend falls back to the shared signed-in one; the manual clock's function is handed
    // in, so a take's length comes from clock.advance.
    bloc = DictationBloc::create(database, *session, settingsBloc, backend ? backend : signedInLocalBackend(), fileStore,
                                 DictationRecordingEnvironment{.clock = clock.clock(), .pasteMessenger = pasteMessenger});
    statusListener = controller().recordingStatus().listen([this](DictationRecordingStatus s) { statuses.push_back(s); });
    bloc->watchInputDevices(); // as the home screen does once it is drawn
    // Waits until at least one input device is listed, so startRecording has a microphone to open.
    ASSERT_TRUE(runUntil([&] { return !bloc->inputDevices().value().isEmpty(); }));
    orvel::testing::drainEvents();
    // Statuses raised while the bloc came up are dropped, so statusesSinceStart begins with the
    // first take.
    statuses.clear();
}

void DictationTest::changeSettings(const AppSettingsChanges& changes) {
    // The builder copies the current settings and changes only the given fields; draining events
    // lets the bloc see the change before the next take starts.
    await(settingsBloc->updateAppSettingsBuilder([changes](const AppSettings& s) { return s.copyWith(changes); }));
    orvel::testing::drainEvents();
}

void DictationTest::startTake(const QString& source) {
    await(bloc->startRecording());
    ASSERT_TRUE(bloc->recordingActive());
    // startRecording returning is not enough: the test also waits until the audio server shows a
    // stream from the source, or the first bytes fed in could be missed.
    ASSERT_TRUE(waitForSourceOutput(source)) << "no stream from " << source.toStdString();
}

void DictationTest::speak(const QByteArray& pcm, int speedup) {
    auto& capture = controller().dictationController()->recorder()->capture();
    const auto before = capture.capturedSamples();
    // 100 ms of audio per tick, `speedup` ticks per 100 ms.
    PipeFeeder feeder(pipeMicFifo(), pcm, 3200, milliseconds(100 / speedup));
    feeder.start();
    // The wait ends once the capture counts as many new samples as the PCM holds, two bytes each,
    // so nothing is left in the pipe when the take is released.
    ASSERT_TRUE(runUntil([&] { return capture.capturedSamples() >= before + static_cast<std::uint64_t>(pcm.size() / 2); },
                         seconds(30)));
}

void DictationTest::releaseAfter(milliseconds ms, bool isKeyUpEvent) {
    // The clock moves before the stop, so the stop sees `ms` more than the clock showed at the
    // start, unless something else moved it in between.
    clock.advance(ms);
    await(bloc->stopRecording(isKeyUpEvent));
}

QList<Recording> DictationTest::rows() {
    QList<Recording> result;
    bool done = false;
    // The subscription lives only inside this call; the first list it delivers is taken as the
    // session's current recordings.
    auto subscription = database->recordingsDao()->streamRecordings(session->id).listen([&](const QList<Recording>& r) {
        result = r;
        done = true;
    });
    // EXPECT rather than ASSERT, as gtest's ASSERT cannot be used in a function that returns a
    // value; on a timeout the empty list is returned.
    EXPECT_TRUE(runUntil([&] { return done; }));
    return result;
}

std::vector<DictationRecordingStatus> DictationTest::statusesSinceStart() const { return statuses; }

QString readXClipboard() {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    // Gives xclip up to ten seconds to exit, and reads its output only after it has stopped.
    EXPECT_TRUE(runUntil([&] { return xclip.state() == QProcess::NotRunning; }, seconds(10)));
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

std::vector<std::string> pasteLog() { return fakeLog(); }

LogCapture::LogCapture() {
    file_.open();
    // Flushing first keeps text already buffered for the terminal out of the capture file.
    std::fflush(stdout);
    // The original descriptor is duplicated, so the destructor can put standard output back.
    saved_ = ::dup(STDOUT_FILENO);
    ::dup2(file_.handle(), STDOUT_FILENO);
}

LogCapture::~LogCapture() {
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
}

QStringList LogCapture::lines() const {
    // The flush makes lines still buffered by stdio visible; the file is read again by name each
    // time, so every call returns all lines since construction, empty ones dropped.
    std::fflush(stdout);
    QFile file(file_.fileName());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

HeldServer::HeldServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            auto request = std::make_shared<Request>(Request{socket, {}});
            requests_.push_back(request);
            // The socket is the context object, so the handler goes away with the socket, and the
            // shared_ptr keeps the Request alive for the lambda.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [request] {
                request->received += request->socket->readAll();
            });
        }
    });
}

// With the headers ending at offset 100 and a Content-Length of 50, the request is complete at 154
// bytes; without a Content-Length header it never counts as complete.
bool HeldServer::Request::complete() const {
    const auto headerEnd = received.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return false;
    }
    static const QRegularExpression length(QStringLiteral("content-length:\\s*(\\d+)"), QRegularExpression::CaseInsensitiveOption);
    const auto match = length.match(QString::fromLatin1(received.left(headerEnd)));
    return match.hasMatch() && received.size() >= headerEnd + 4 + match.captured(1).toLongLong();
}

QString HeldServer::url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

// Answered requests still count, so an index passed to transcribe or body stays its place in the
// order of arrival.
int HeldServer::requestsArrived() const {
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [](const auto& r) { return r->complete(); }));
}

void HeldServer::transcribe(int request, const QString& text) {
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("generated_text"), text},
                                                      {QStringLiteral("model"), QStringLiteral("held-model")}})
                                .toJson(QJsonDocument::Compact);
    answer(request, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

void HeldServer::refuseAll() {
    // Already answered requests are passed on as well; answer skips them, as their socket was
    // cleared.
    for (int i = 0; i < requestsArrived(); ++i) {
        answer(i, "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
}

void HeldServer::answer(int request, const QByteArray& response) {
    // A reference, so clearing it below marks the request as answered in the stored Request
    // itself.
    QPointer<QTcpSocket>& socket = requests_.at(static_cast<size_t>(request))->socket;
    if (socket) {
        socket->write(response);
        socket->disconnectFromHost();
        socket.clear();
    }
}

} // namespace talvo::testing
