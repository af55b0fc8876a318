// Takes while something underneath fails: the server dies or stalls, the database turns read-only, the
// recordings folder vanishes, the microphone goes away. Whatever the user already has stays, the failure
// is shown, and the next take works once the cause is gone.
#include "dictation_test_support.h"

#include "audio_test_support.h"
#include "backend_fixture.h"

#include "orvel_testing/event_loop.h"
#include "talvo_db/utils/db_utils.h"
#include "talvo_native_tools/audio_backend/audio_backend_loader.h"
#include "talvo_server_testing/local_server_process.h"

#include <algorithm>

#include <QAudioDevice>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

using namespace std::chrono;
using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::runUntil;
using Status = talvo::DictationRecordingStatus;

namespace {

// What the toasts said, for a failure message.
QString toastTitles() {
    QStringList titles;
    for (const auto& toast : orvel::ToastRecorder::shown()) {
        titles << toast.title + QStringLiteral(": ") + toast.subtitle.value_or(QString());
    }
    return titles.join(QStringLiteral(" | "));
}


// Files the kernel refuses to change, even for root (which ignores permission bits), for the life of the
// object.
class ImmutableFiles {
public:
    explicit ImmutableFiles(QStringList paths) : paths_(std::move(paths)) {
        for (const QString& path : paths_) {
            const auto result = runTool(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
            if (result.exitCode != 0) {
                failure_ = QString::fromUtf8(result.output).trimmed();
                release();
                return;
            }
            changed_.append(path);
        }
    }
    ~ImmutableFiles() { release(); }
    void release() {
        for (const QString& path : changed_) {
            runTool(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
        }
        changed_.clear();
    }
    // Why the files could not be made immutable here (no chattr, no CAP_LINUX_IMMUTABLE, a file system
    // without the flag), or empty.
    const QString& failure() const { return failure_; }

private:
    QStringList paths_;
    QStringList changed_;
    QString failure_;
};

class DictationFault : public DictationTest {
protected:
    void dictate(const SpokenPhrase& phrase, milliseconds length = seconds(3)) {
        startTake();
        speak(phrase.pcm);
        releaseAfter(length);
        orvel::testing::drainEvents();
    }
    QStringList transcripts() {
        QStringList texts;
        for (const auto& row : rows()) texts.append(row.generatedText);
        return texts;
    }
    QString databasePath() const { return dir.filePath(QStringLiteral("app_db_v1.sqlite")); }
    // Where the file store keeps the takes' audio, found from a stored take.
    QString recordingsFolder() {
        const auto stored = rows();
        if (stored.isEmpty()) return {};
        return QFileInfo(await(fileStore->getRecordingPath({stored[0].id, RecordingFileType::flac}))).absolutePath();
    }
    qint64 newestTakeSize() {
        QDirIterator it(dir.path(), QStringList{QStringLiteral("*.flac")}, QDir::Files, QDirIterator::Subdirectories);
        QFileInfo newest;
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            if (!newest.exists() || info.lastModified() > newest.lastModified()) newest = info;
        }
        return newest.exists() ? newest.size() : -1;
    }
    bool audioFileOf(const Recording& row) {
        return QFile::exists(await(fileStore->getRecordingPath({row.id, RecordingFileType::flac})));
    }
    std::shared_ptr<TalvoBackendBloc> signedUpOn(const QString& url, orvel::HttpTimeouts timeouts = {}) {
        auto backend = backendFor(url, std::nullopt, timeouts);
        const QString email = QStringLiteral("fault-%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        const auto result = await(backend->authBloc()->loginController()->signUpWithEmail(
            email, QStringLiteral("Erika"), QStringLiteral("correct horse fault")));
        EXPECT_TRUE(result.isSuccessful());
        return backend;
    }
};

TEST_F(DictationFault, ServerKilledWhileATakeIsOnItsWayKeepsTheHistoryAndTheNextTakeWorksOnceItIsBack) {
    if (qEnvironmentVariable("TALVO_LOCAL_SERVER_BIN").isEmpty()) {
        GTEST_SKIP() << "TALVO_LOCAL_SERVER_BIN is not set";
    }
    const QString data = dir.filePath(QStringLiteral("server-data"));
    LocalServerProcess server(qEnvironmentVariable("TALVO_LOCAL_SERVER_BIN"), data);
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const quint16 port = server.port();
    makeBloc(signedUpOn(server.url()));
    dictate(shortPhrase());
    ASSERT_EQ(transcripts(), QStringList{shortPhrase().transcript});
    ASSERT_TRUE(toasts().empty());

    startTake();
    speak(longPhrase().pcm);
    const qint64 before = server.bytesRead();
    clock.advance(seconds(5));
    auto stopping = bloc->stopRecording(true);
    ASSERT_TRUE(runUntil([&] { return status() == Status::converting; }));
    const qint64 takeBytes = newestTakeSize();
    ASSERT_GT(takeBytes, 0);
    // The upload has reached the server (it is reading or transcribing it) and no answer has come yet.
    ASSERT_TRUE(runUntil([&] {
        return (server.hasOpenConnection() && server.bytesRead() >= before + takeBytes) || stopping.isReady();
    }, seconds(30)));
    ASSERT_FALSE(stopping.isReady()) << "the server answered before it could be killed";
    server.kill();
    ASSERT_TRUE(runUntil([&] { return stopping.isReady(); }, seconds(30))) << "the take hangs on a dead server";
    orvel::testing::drainEvents();

    EXPECT_EQ(status(), Status::error);
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].title, QStringLiteral("Fehler während der Aufnahme"));
    EXPECT_EQ(toasts()[0].type, orvel::ToastType::error);
    EXPECT_EQ(pasteLog(), std::vector<std::string>{"paste " + shortPhrase().transcript.toStdString()})
        << "nothing is pasted for the lost take";
    const auto kept = rows();
    ASSERT_EQ(kept.size(), 1) << "the history before the failure is all there";
    EXPECT_TRUE(audioFileOf(kept[0]));
    EXPECT_FALSE(controller().startBlocked());

    // Back on the same address with the same accounts: the same bloc and session dictate again.
    ASSERT_TRUE(server.start(port)) << "port " << port << " was taken in the meantime? " << server.output().toStdString();
    orvel::ToastRecorder::clear();
    dictate(shortPhrase());
    EXPECT_EQ(status(), Status::finished);
    EXPECT_EQ(transcripts(), (QStringList{shortPhrase().transcript, shortPhrase().transcript}));
    EXPECT_TRUE(toasts().empty());
}

TEST_F(DictationFault, ServerThatNeverAnswersEndsTheTakeAtTheTimeoutAndTheNextTakeWorks) {
    HeldServer server;
    // The product waits at least a minute for an answer; the same rule with a shorter floor keeps the test
    // quick (the wait is twice the take, at least the floor).
    auto backend = backendFor(server.url(), validSession(),
                              {.request = seconds(2), .upload = milliseconds(1500), .answerAtLeast = milliseconds(1500)});
    makeBloc(backend);
    startTake();
    speak(shortPhrase().pcm);
    clock.advance(seconds(2));
    auto stopping = bloc->stopRecording(true);
    ASSERT_TRUE(runUntil([&] { return server.requestsArrived() == 1; }, seconds(10)));
    ASSERT_TRUE(runUntil([&] { return stopping.isReady(); }, seconds(10))) << "the take waits for ever";
    orvel::testing::drainEvents();

    EXPECT_EQ(status(), Status::error);
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].title, QStringLiteral("Fehler während der Aufnahme"));
    EXPECT_TRUE(toasts()[0].subtitle.value_or(QString()).startsWith(QStringLiteral("Exception: The server did not answer within ")))
        << toastTitles().toStdString();
    EXPECT_FALSE(controller().startBlocked());
    // A late answer to the abandoned request changes nothing.
    server.transcribe(0, QStringLiteral("too late"));
    orvel::testing::drainEvents();
    EXPECT_TRUE(pasteLog().empty());
    EXPECT_TRUE(rows().isEmpty());

    orvel::ToastRecorder::clear();
    startTake();
    speak(shortPhrase().pcm);
    clock.advance(seconds(2));
    auto second = bloc->stopRecording(true);
    ASSERT_TRUE(runUntil([&] { return server.requestsArrived() == 2; }, seconds(10)));
    server.transcribe(1, QStringLiteral("answered in time"));
    ASSERT_TRUE(runUntil([&] { return second.isReady(); }, seconds(10)));
    orvel::testing::drainEvents();
    EXPECT_EQ(pasteLog(), std::vector<std::string>{"paste answered in time"});
    EXPECT_EQ(transcripts(), QStringList{QStringLiteral("answered in time")});
    EXPECT_TRUE(toasts().empty());
}

TEST_F(DictationFault, DatabaseMadeReadOnlyKeepsTheHistoryAndTakesAreStoredAgainOnceWritable) {
    makeBloc();
    dictate(shortPhrase());
    ASSERT_EQ(rows().size(), 1);
    ASSERT_TRUE(QFile::exists(databasePath() + QStringLiteral("-wal"))) << "the database is expected in WAL mode";
    {
        // The database and its log. The shared-memory index stays writable: SQLite maps it, and writing a
        // mapped page of an immutable file kills the process with SIGBUS instead of failing a call.
        ImmutableFiles readOnly({databasePath(), databasePath() + QStringLiteral("-wal")});
        if (!readOnly.failure().isEmpty()) {
            GTEST_SKIP() << "cannot make files immutable here: " << readOnly.failure().toStdString();
        }
        dictate(longPhrase(), seconds(5));

        EXPECT_EQ(status(), Status::error);
        ASSERT_EQ(toasts().size(), 1u) << toastTitles().toStdString();
        EXPECT_EQ(toasts()[0].title, QStringLiteral("Fehler während der Aufnahme"));
        // The text was pasted before the row was written: the user has it even though the history does not.
        EXPECT_EQ(pasteLog(), (std::vector<std::string>{"paste " + shortPhrase().transcript.toStdString(),
                                                        "paste " + longPhrase().transcript.toStdString()}));
        const auto kept = rows();
        ASSERT_EQ(kept.size(), 1) << "the history is still readable";
        EXPECT_EQ(kept[0].generatedText, shortPhrase().transcript);
    }
    orvel::ToastRecorder::clear();
    dictate(shortPhrase());
    EXPECT_EQ(status(), Status::finished);
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(transcripts(), (QStringList{shortPhrase().transcript, shortPhrase().transcript}));

    // What was committed before and after survives a reopen of the file.
    bloc.reset();
    statusListener.cancel();
    database.reset();
    orvel::testing::drainEvents();
    database = AppDatabase::create(DbUtils::openSqliteDatabaseAt(databasePath()));
    EXPECT_EQ(transcripts().size(), 2);
}

TEST_F(DictationFault, RecordingsFolderDeletedWhileRunningIsMadeAgainForTheNextTake) {
    makeBloc();
    dictate(shortPhrase());
    ASSERT_EQ(rows().size(), 1);
    const QString folder = recordingsFolder();
    ASSERT_TRUE(QFileInfo(folder).isDir());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_FALSE(QFileInfo::exists(folder));

    dictate(longPhrase(), seconds(5));
    EXPECT_EQ(status(), Status::finished);
    EXPECT_TRUE(toasts().empty());
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].generatedText, longPhrase().transcript);
    EXPECT_TRUE(audioFileOf(stored[1])) << "the new take's audio is kept";
    EXPECT_EQ(QFileInfo(folder).permissions().toInt() & 0x0077, 0) << "the folder made again is owner-only";
}

// An installation whose audio module is gone (deleted, or a partial update): the take does not start, the
// user is told why, nothing stays in the recording state, and the module is looked for once.
TEST_F(DictationFault, MissingAudioModuleRefusesTheTakeWithItsReasonAndLeavesNothingRecording) {
    struct ProgramFolderAgain {
        ~ProgramFolderAgain() { setAudioBackendDirectoryForTesting(QString()); }
    } restore;
    QTemporaryDir withoutModule;
    ASSERT_TRUE(withoutModule.isValid());
    setAudioBackendDirectoryForTesting(withoutModule.path());
    QStringList logged;
    std::vector<Status> seen;
    {
        LogCapture log; // swallows what gtest prints meanwhile: the checks come after it
        // makeBloc() waits for a microphone, and without the module there is none.
        bloc = DictationBloc::create(database, *session, settingsBloc, signedInLocalBackend(), fileStore,
                                     DictationRecordingEnvironment{.clock = clock.clock()});
        bloc->watchInputDevices();
        orvel::testing::drainEvents();
        for (int attempt = 0; attempt < 2; ++attempt) {
            await(bloc->startRecording());
            seen.push_back(status());
            await(bloc->stopRecording(true));
            orvel::testing::drainEvents();
            seen.push_back(status());
        }
        logged = log.lines();
    }
    EXPECT_FALSE(bloc->recordingActive());
    EXPECT_EQ(seen, std::vector<Status>(4, Status::initial));
    ASSERT_EQ(toasts().size(), 2u) << toastTitles().toStdString();
    for (const auto& toast : toasts()) {
        EXPECT_EQ(toast.title, QStringLiteral("Fehler beim Starten der Aufnahme"));
        EXPECT_EQ(toast.subtitle.value_or(QString()),
                  QStringLiteral("Exception: Die Audiokomponente von Talvo fehlt oder ist beschädigt. "
                                 "Bitte installieren Sie Talvo neu."));
    }
    EXPECT_TRUE(bloc->inputDevices().value().isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    const QStringList notLoaded = logged.filter(QStringLiteral("Audio module not loaded from "));
    ASSERT_EQ(notLoaded.size(), 1) << logged.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(notLoaded[0].contains(audioBackendPath(withoutModule.path()))) << notLoaded[0].toStdString();
}

// Nothing here reads the device list again by hand: the bloc follows the system's microphones itself.
TEST_F(DictationFault, MicrophoneRemovedMidTakeKeepsWhatWasSpokenTheNextTakeUsesTheDefaultUntilItIsBack) {
    TestMicrophone headset(QStringLiteral("faultmic"), TestMicrophone::Kind::pipe);
    ASSERT_TRUE(headset.plugged());
    // The microphone was plugged in before the program starts: the system lists it by then.
    ASSERT_TRUE(runUntil([&] {
        const auto inputs = QMediaDevices::audioInputs();
        return std::any_of(inputs.cbegin(), inputs.cend(),
                           [&](const QAudioDevice& device) { return QString::fromUtf8(device.id()) == headset.name(); });
    }, seconds(10)));
    makeBloc();
    changeSettings({.inputDeviceId = orvel::SelectedValue<QString>(headset.name())});
    ASSERT_TRUE(runUntil([&] { return bloc->selectedInputDevice().has_value(); }, seconds(10)));
    EXPECT_TRUE(toasts().empty());

    startTake(headset.name());
    {
        auto& capture = controller().dictationController()->recorder()->capture();
        PipeFeeder feeder(headset.fifo(), shortPhrase().pcm, 3200, milliseconds(10));
        feeder.start();
        ASSERT_TRUE(runUntil([&] { return capture.capturedSamples() >= static_cast<std::uint64_t>(shortPhrase().pcm.size() / 2); },
                             seconds(30)));
    }
    headset.unplug();
    ASSERT_TRUE(runUntil([&] { return controller().dictationController()->recorder()->capture().isInterrupted(); }));
    EXPECT_EQ(status(), Status::recording) << "the take pauses; it ends when the user lets go";
    releaseAfter(seconds(3));
    orvel::testing::drainEvents();

    EXPECT_EQ(status(), Status::finished);
    EXPECT_EQ(transcripts(), QStringList{shortPhrase().transcript}) << "what was spoken before the loss is kept";

    ASSERT_TRUE(runUntil([&] { return !bloc->selectedInputDevice().has_value(); }, seconds(10)));
    ASSERT_EQ(toasts().size(), 1u) << "one notice, naming the microphone used instead";
    EXPECT_EQ(toasts()[0].type, orvel::ToastType::info);
    EXPECT_EQ(toasts()[0].title, DictationBloc::kChosenMicrophoneMissingTitle());
    const QString fallback = QMediaDevices::defaultAudioInput().description();
    ASSERT_FALSE(fallback.isEmpty());
    EXPECT_TRUE(toasts()[0].subtitle.value_or(QString()).endsWith(fallback))
        << toasts()[0].subtitle.value_or(QString()).toStdString();
    dictate(longPhrase(), seconds(5)); // from the default microphone (startTake waits for its stream)
    EXPECT_EQ(status(), Status::finished);
    EXPECT_EQ(transcripts(), (QStringList{shortPhrase().transcript, longPhrase().transcript}));

    ASSERT_TRUE(headset.plug());
    ASSERT_TRUE(runUntil([&] { return bloc->selectedInputDevice().has_value(); }, seconds(10)));
    EXPECT_EQ(bloc->selectedInputDevice()->id, headset.name()) << "back to the chosen microphone";
    EXPECT_EQ(toasts().size(), 1u) << "its return needs no notice";
    startTake(headset.name()); // waits for a stream from the headset
    releaseAfter(seconds(1));
    orvel::testing::drainEvents();
}

} // namespace
