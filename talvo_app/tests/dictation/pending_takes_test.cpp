// Takes that could not be transcribed are kept with their audio and sent again: by themselves once the
// server answers again, or when the user asks, never twice.
#include "dictation_test_support.h"

#include "audio_test_support.h"
#include "backend_fixture.h"
#include "fake_plugin.h"

#include "orvel_testing/event_loop.h"
#include "talvo_app/blocs/pending/pending_reason.h"
#include "talvo_app/blocs/pending/pending_takes_bloc.h"
#include "talvo_app/core/history_reset.h"
#include "talvo_db/app/pending/pending_takes_dao.h"
#include "talvo_db/sqlite/sqlite_connection.h"
#include "talvo_server_testing/local_server_process.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUuid>

using namespace std::chrono;
using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::runUntil;
using Status = talvo::DictationRecordingStatus;

namespace {

// Adds a PendingTakesBloc to the dictation fixture, with helpers for takes whose transcription is
// held, refused or fails.
class PendingTakesTest : public DictationTest {
protected:
    // The pending bloc shares the database, session, file store and backend of the dictation bloc;
    // toasts, clipboard and the fake native side are cleared afterwards, so only what the test
    // does is seen.
    void keepTakesWith(std::shared_ptr<TalvoBackendBloc> backend, PendingRetryTimes times) {
        makeBloc(backend);
        // Tests pass an hour for both times where nothing may be retried by itself, and 300 ms and
        // 2 s where it must.
        pending = PendingTakesBloc::create(database, *session, fileStore, backend, times);
        controller().setPendingTakes(pending);
        orvel::ToastRecorder::clear();
        QGuiApplication::clipboard()->clear();
        talvo_fake_native_reset();
    }
    void dictate(const SpokenPhrase& phrase) {
        startTake();
        speak(phrase.pcm);
        releaseAfter(seconds(3));
        orvel::testing::drainEvents();
    }
    // A take spoken and released; the stop completes once its text is there or it failed.
    QCoro::Task<> takeStopped() {
        startTake();
        speak(shortPhrase().pcm);
        clock.advance(std::chrono::seconds(3));
        // The task is returned without awaiting it, so the caller can answer the held request
        // while the stop still waits for it.
        return bloc->stopRecording(true);
    }
    QList<PendingTake> waiting() { return pending->takes().value(); }
    // One take whose transcription the held server refuses: it becomes the only pending take.
    std::optional<PendingTake> keepOneRefusedTake(HeldServer& held) {
        // The stop cannot end until the held server answers, so the refusal is sent only once the
        // request has fully arrived.
        auto stopping = takeStopped();
        if (!runUntil([&] { return held.requestsArrived() == 1; })) {
            // nullopt instead of an assertion, as gtest's ASSERT cannot be used in a function that
            // returns a value; the caller asserts on the result.
            return std::nullopt;
        }
        held.refuseAll();
        // Both must hold: the stop has finished and the take is listed as pending.
        if (!runUntil([&] { return stopping.isReady() && waiting().size() == 1; })) {
            return std::nullopt;
        }
        return waiting().first();
    }
    QStringList toastTitles() const {
        QStringList titles;
        for (const auto& t : toasts())
            titles.append(t.title);
        return titles;
    }
    std::shared_ptr<TalvoBackendBloc> signedUpOn(const QString& url) {
        // Each call signs up a new user with a random address on the server at `url`.
        auto backend = backendFor(url, std::nullopt);
        const QString email =
            QStringLiteral("pending-%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        const auto result = await(backend->authBloc()->loginController()->signUpWithEmail(
            email, QStringLiteral("Erika"), QStringLiteral("correct horse pending")));
        EXPECT_TRUE(result.isSuccessful());
        return backend;
    }
    // The audio of a take is found by its id through the pending bloc's path.
    bool audioExists(const RecordingId& id) { return QFile::exists(pending->audioPath(id)); }

    std::shared_ptr<PendingTakesBloc> pending;
};

} // namespace

TEST_F(PendingTakesTest, ServerDownTheTakeIsKeptAndSentByItselfOnceTheServerIsBack) {
    if (qEnvironmentVariable("TALVO_LOCAL_SERVER_BIN").isEmpty()) {
        GTEST_SKIP() << "TALVO_LOCAL_SERVER_BIN is not set";
    }
    // A server process of the test's own, with its data in the test's directory, so it can be
    // stopped and started again.
    LocalServerProcess server(qEnvironmentVariable("TALVO_LOCAL_SERVER_BIN"),
                              dir.filePath(QStringLiteral("server-data")));
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const quint16 port = server.port();
    // The sign-up needs the running server; stopping it right after makes every following request
    // fail to connect.
    keepTakesWith(signedUpOn(server.url()), {milliseconds(300), seconds(2)});
    server.stop();

    dictate(shortPhrase());
    EXPECT_EQ(status(), Status::error);
    // The pending entry can show up after the error status, hence the wait.
    ASSERT_TRUE(runUntil([&] { return waiting().size() == 1; }));
    const PendingTake kept = waiting().first();
    EXPECT_EQ(kept.reason, QStringLiteral("Server nicht erreichbar"));
    EXPECT_GT(kept.duration, milliseconds(1000)) << "the length of the audio, known before the upload";
    EXPECT_TRUE(audioExists(kept.id));
    // A kept take has no history row until its text arrives.
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(toastTitles(), QStringList{QStringLiteral("Aufnahme aufbewahrt: Server nicht erreichbar")});
    EXPECT_EQ(pasteLog(), std::vector<std::string>{}) << "nothing is pasted for a take without text";

    // The periodic check keeps failing quietly while the server is away.
    runUntil([] { return false; }, milliseconds(800));
    EXPECT_EQ(waiting().size(), 1);
    EXPECT_EQ(toasts().size(), 1u);

    // The same port again, since the backend keeps the url it signed up with.
    ASSERT_TRUE(server.start(port)) << server.output().toStdString();
    // Up to 60 s, as the restarted server and the retry both need time.
    ASSERT_TRUE(runUntil([&] { return rows().size() == 1 && waiting().isEmpty(); }, seconds(60)));
    const Recording row = rows().first();
    EXPECT_EQ(row.id, kept.id);
    EXPECT_EQ(row.generatedText, shortPhrase().transcript);
    // The row keeps the time the take was spoken, not the time the retry succeeded; only whole
    // seconds are compared.
    EXPECT_EQ(row.createdAt.toSecsSinceEpoch(), kept.createdAt.toSecsSinceEpoch())
        << "listed when it was spoken";
    EXPECT_EQ(row.duration, duration_cast<microseconds>(kept.duration));
    // The row and the pending entry use the same id, so the file stays under the same path.
    EXPECT_TRUE(audioExists(kept.id)) << "the history row plays the same file";
    orvel::testing::drainEvents();
    EXPECT_EQ(toastTitles(), (QStringList{QStringLiteral("Aufnahme aufbewahrt: Server nicht erreichbar"),
                                          QStringLiteral("Ausstehende Aufnahmen gesendet")}));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty())
        << "an automatic retry leaves the clipboard alone";
    EXPECT_EQ(pasteLog(), std::vector<std::string>{}) << "the focus has long moved: nothing is pasted";
}

TEST_F(PendingTakesTest, SendAgainPressedTwiceMakesOneRequestAndOneRowWithTheOriginalSettings) {
    HeldServer held;
    // The held server lets the test read the request body and choose when and how it is answered.
    keepTakesWith(backendFor(held.url(), validSession()), {hours(1), hours(1)});
    // German and no post-processing are stored with the take, and the retried request below must
    // still carry them.
    changeSettings(AppSettingsChanges{.languageMode = LanguageMode::german, .enablePostProcessing = false});

    const std::optional<PendingTake> refused = keepOneRefusedTake(held);
    ASSERT_TRUE(refused);
    const PendingTake kept = *refused;
    EXPECT_EQ(kept.reason, QStringLiteral("Service Unavailable")) << "the server's own words";
    EXPECT_EQ(kept.language, QStringLiteral("de"));
    EXPECT_FALSE(kept.enablePostProcessing);

    // The settings changed since: a retry still sends the take as it was recorded.
    changeSettings(AppSettingsChanges{.languageMode = LanguageMode::all, .enablePostProcessing = true});
    orvel::ToastRecorder::clear();
    // Two manual resends and an automatic retry start together; only one request may reach the
    // server, and only the first resend reports true.
    auto first = pending->resend(kept.id, true);
    auto second = pending->resend(kept.id, true);
    auto automatic = pending->retryAll();
    // Request 0 was the refused original, so the single retry is index 1.
    ASSERT_TRUE(runUntil([&] { return held.requestsArrived() == 2; }));
    orvel::testing::drainEvents();
    EXPECT_EQ(held.requestsArrived(), 2) << "one request for three attempts";
    const QByteArray body = held.body(1);
    // The multipart body still says de and false, although the settings changed since.
    EXPECT_TRUE(body.contains("name=\"language\"\r\n\r\nde")) << body.left(600).toStdString();
    EXPECT_TRUE(body.contains("name=\"enable_postprocessing\"\r\n\r\nfalse"));
    held.transcribe(1, QStringLiteral("Nachgereicht"));
    ASSERT_TRUE(runUntil([&] { return first.isReady() && second.isReady() && automatic.isReady(); }));
    EXPECT_TRUE(await(std::move(first)));
    // The second resend finds the take already being sent and reports false.
    EXPECT_FALSE(await(std::move(second)));
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().first().generatedText, QStringLiteral("Nachgereicht"));
    EXPECT_TRUE(runUntil([&] { return waiting().isEmpty(); }));
    // A resend the user asked for, with true as second argument, puts the text on the clipboard
    // with one toast instead of pasting it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Nachgereicht"))
        << "the user asked: clipboard";
    EXPECT_EQ(toastTitles(), QStringList{QStringLiteral("Text in die Zwischenablage kopiert")});
}

TEST_F(PendingTakesTest, ATakeWithoutAudioIsNeverSentAndDiscardingRemovesEntryAndFile) {
    HeldServer held;
    keepTakesWith(backendFor(held.url(), validSession()), {hours(1), hours(1)});
    const std::optional<PendingTake> refused = keepOneRefusedTake(held);
    ASSERT_TRUE(refused);
    const PendingTake kept = *refused;
    ASSERT_TRUE(pending->audioReadable(kept.id));
    // Deleting the file leaves the entry without readable audio.
    ASSERT_TRUE(QFile::remove(pending->audioPath(kept.id)));
    EXPECT_FALSE(pending->audioReadable(kept.id));
    await(pending->retryAll());
    // The count stays at 1, the refused original: retryAll skipped the entry.
    EXPECT_EQ(held.requestsArrived(), 1) << "nothing to send without audio";
    EXPECT_EQ(waiting().size(), 1) << "the entry stays until the user discards it";

    await(pending->discard(kept.id));
    EXPECT_TRUE(runUntil([&] { return waiting().isEmpty(); }));
    // discard removes the database entry, not only the bloc's list.
    EXPECT_TRUE(await(database->pendingTakesDao()->allPendingTakes()).isEmpty());
}

TEST_F(PendingTakesTest, ANewSignInEmptiesTheHistoryButKeepsTheAudioOfPendingTakes) {
    HeldServer held;
    keepTakesWith(backendFor(held.url(), validSession()), {hours(1), hours(1)});
    const std::optional<PendingTake> refused = keepOneRefusedTake(held);
    ASSERT_TRUE(refused);
    const PendingTake kept = *refused;
    // A transcribed take of the same session, with its own file.
    auto stopping = takeStopped();
    ASSERT_TRUE(runUntil([&] { return held.requestsArrived() == 2; }));
    held.transcribe(1, QStringLiteral("fertig"));
    ASSERT_TRUE(runUntil([&] { return stopping.isReady() && rows().size() == 1; }));
    const Recording done = rows().first();
    ASSERT_TRUE(QFile::exists(await(fileStore->getRecordingPath({done.id, RecordingFileType::flac}))));

    // The reset empties the history and deletes its files, while the pending take's audio and
    // database entry stay.
    await(prepareHistoryForSignIn(database, fileStore, pending->account(), AppSettings::defaults()));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(QFile::exists(await(fileStore->getRecordingPath({done.id, RecordingFileType::flac}))));
    EXPECT_TRUE(audioExists(kept.id));
    EXPECT_EQ(await(database->pendingTakesDao()->allPendingTakes()).size(), 1);
}

TEST_F(PendingTakesTest, ATakeInterruptedByAKillIsRepairedAtTheNextStartAndSent) {
    HeldServer held;
    keepTakesWith(backendFor(held.url(), validSession()), {hours(1), hours(1)});
    // While a take records, its file on disk is what a kill -9 would leave behind.
    startTake();
    speak(longPhrase().pcm);
    // The id of the take still recording gives the path of the file being written.
    const QString live = pending->audioPath(*controller().currentRecordingId());
    const RecordingId killed = RecordingId::generate();
    // A copy made mid-take stands for the file a killed process leaves: under a new id it has
    // neither a pending entry nor a row.
    ASSERT_TRUE(QFile::copy(live, pending->audioPath(killed)));
    await(controller().dictationController()->stopRecording());
    // The live take's file is removed, so only the two files made here are left for the scan
    // below.
    ASSERT_TRUE(QFile::remove(live));
    // A take killed before any audio reached the disk.
    const RecordingId empty = RecordingId::generate();
    {
        QFile f(pending->audioPath(empty));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // The reset also scans the folder: the empty file is deleted, and the copied one becomes a
    // pending take with the interrupted reason.
    await(prepareHistoryForSignIn(database, fileStore, pending->account(), AppSettings::defaults()));
    EXPECT_FALSE(QFile::exists(pending->audioPath(empty))) << "no audio, nothing to keep";
    ASSERT_TRUE(runUntil([&] { return waiting().size() == 1; }));
    const PendingTake kept = waiting().first();
    EXPECT_EQ(kept.id, killed);
    EXPECT_EQ(kept.reason, kInterruptedTakeReason);
    EXPECT_GT(kept.duration, milliseconds(500));
    // flac -t decodes the whole file as a test, -s keeps it quiet; exit code 0 means it decoded.
    const auto check = runTool(QStringLiteral("flac"),
                               {QStringLiteral("-t"), QStringLiteral("-s"), pending->audioPath(killed)});
    EXPECT_EQ(check.exitCode, 0) << "it plays: every frame and the MD5 check out";

    // Sent with the flag false; the held server's first and only request is index 0.
    auto sending = pending->resend(killed, false);
    ASSERT_TRUE(runUntil([&] { return held.requestsArrived() == 1; }));
    held.transcribe(0, QStringLiteral("gerettet"));
    ASSERT_TRUE(runUntil([&] { return sending.isReady(); }));
    EXPECT_TRUE(await(std::move(sending)));
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().first().id, killed);
}

TEST_F(PendingTakesTest, TheTextIsPastedOnlyIntoTheWindowThatHadTheFocusWhenTheTakeEnded) {
    // Each case records with window 4711 active, then changes the active window while the server
    // holds the request: the same window or 0 gets the paste, another window gets the clipboard
    // and a toast.
    struct Case {
        const char* name;
        std::int64_t focusWhenTextArrives;
        std::vector<std::string> pasted;
        bool onClipboard;
    };
    const QString text = QStringLiteral("Hier gesprochen");
    const std::vector<Case> cases{
        {"focus stayed", 4711, {"paste " + text.toStdString()}, false},
        {"focus moved to another window", 815, {}, true},
        {"the window system cannot tell", 0, {"paste " + text.toStdString()}, false},
    };
    HeldServer held;
    keepTakesWith(backendFor(held.url(), validSession()), {hours(1), hours(1)});
    // One held server serves all three cases, so request indices keep counting across them.
    int request = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        talvo_fake_native_reset();
        orvel::ToastRecorder::clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        talvo_fake_native_set_active_window(4711);
        auto stopping = takeStopped();
        ASSERT_TRUE(runUntil([&] { return held.requestsArrived() == request + 1; }));
        // The user clicks elsewhere while the server works.
        talvo_fake_native_set_active_window(c.focusWhenTextArrives);
        // Answered only after the focus change, so the focus is checked when the text arrives.
        held.transcribe(request++, text);
        ASSERT_TRUE(runUntil([&] { return stopping.isReady(); }));
        orvel::testing::drainEvents();
        EXPECT_EQ(pasteLog(), c.pasted);
        EXPECT_EQ(readXClipboard(), c.onClipboard ? text : QStringLiteral("vorher"));
        EXPECT_EQ(toastTitles(), c.onClipboard
                                     ? QStringList{QStringLiteral("Text in die Zwischenablage kopiert")}
                                     : QStringList{});
        EXPECT_EQ(rows().last().generatedText, text) << "the take is in the history either way";
    }
}

TEST_F(PendingTakesTest, WhenTheTakeCannotBeKeptTheErrorSaysSoAndNothingStoredIsHarmed) {
    HeldServer held;
    keepTakesWith(backendFor(held.url(), validSession()), {hours(1), hours(1)});
    // A take that made it into the history before the disk filled up.
    auto stopping = takeStopped();
    ASSERT_TRUE(runUntil([&] { return held.requestsArrived() == 1; }));
    held.transcribe(0, QStringLiteral("schon da"));
    ASSERT_TRUE(runUntil([&] { return stopping.isReady() && rows().size() == 1; }));
    // SQLite's own answer when the disk is full, for every new entry.
    await(database->write<bool>(PendingTakesDao::table, [](SqliteConnection& db) {
        db.execute(QStringLiteral("CREATE TEMP TRIGGER disk_full BEFORE INSERT ON pending_takes "
                                  "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
        return true;
    }));
    orvel::ToastRecorder::clear();

    // The second take is refused, and keeping it then runs into the trigger.
    stopping = takeStopped();
    ASSERT_TRUE(runUntil([&] { return held.requestsArrived() == 2; }));
    held.refuseAll();
    ASSERT_TRUE(runUntil([&] { return stopping.isReady(); }));
    orvel::testing::drainEvents();
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts().front().title, QStringLiteral("Fehler während der Aufnahme"));
    const QString subtitle = toasts().front().subtitle.value_or(QString());
    // The subtitle must carry both the app's own words and SQLite's message.
    EXPECT_TRUE(subtitle.contains(QStringLiteral("Die Aufnahme konnte nicht aufbewahrt werden")) &&
                subtitle.contains(QStringLiteral("disk is full")))
        << subtitle.toStdString();
    EXPECT_EQ(status(), Status::error);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().first().generatedText, QStringLiteral("schon da"));
    EXPECT_TRUE(waiting().isEmpty());
    // Its audio stays for the next start's scan; the earlier take's file is untouched.
    const QStringList files = QDir(QFileInfo(pending->audioPath(rows().first().id)).absolutePath())
                                  .entryList({QStringLiteral("*.flac")}, QDir::Files);
    EXPECT_EQ(files.size(), 2) << files.join(QLatin1Char(',')).toStdString();
}

// An unreachable server and both kinds of timeout give fixed texts and 401 its own; a JSON
// message, nested under error or flat as detail, wins over the status text, a body that is not
// JSON falls back to the status text, and with neither only the code is shown.
TEST(PendingReason, SaysWhyInTheWordsTheHistoryShows) {
    struct Case {
        const char* what;
        std::exception_ptr failure;
        QString reason;
    };
    const QString refused =
        QStringLiteral(R"({"error":{"code":"QUOTA","message":"Kontingent aufgebraucht"}})");
    const std::vector<Case> cases{
        {"connection refused",
         std::make_exception_ptr(
             orvel::HttpTransportError(QStringLiteral("refused"), orvel::TransportProblem::unreachable)),
         QStringLiteral("Server nicht erreichbar")},
        {"a phase of the upload ran out of time",
         std::make_exception_ptr(
             orvel::HttpTimeoutError(QStringLiteral("slow"), orvel::TransportProblem::timeout)),
         QStringLiteral("Zeitüberschreitung")},
        {"a plain request timed out",
         std::make_exception_ptr(
             orvel::HttpTransportError(QStringLiteral("slow"), orvel::TransportProblem::timeout)),
         QStringLiteral("Zeitüberschreitung")},
        {"token refused",
         std::make_exception_ptr(TranscriptRefusedError(401, QStringLiteral("Unauthorized"))),
         QStringLiteral("Anmeldung abgelaufen")},
        {"the server explains",
         std::make_exception_ptr(TranscriptRefusedError(429, QStringLiteral("Too Many Requests"),
                                                        serverErrorMessage(refused.toUtf8()))),
         QStringLiteral("Kontingent aufgebraucht")},
        {"a flat message",
         std::make_exception_ptr(
             TranscriptRefusedError(500, QStringLiteral("Internal Server Error"),
                                    serverErrorMessage(R"({"detail":"Modell lädt noch"})"))),
         QStringLiteral("Modell lädt noch")},
        {"no body, only the status line",
         std::make_exception_ptr(TranscriptRefusedError(503, QStringLiteral("Service Unavailable"),
                                                        serverErrorMessage("<html>busy</html>"))),
         QStringLiteral("Service Unavailable")},
        {"nothing at all", std::make_exception_ptr(TranscriptRefusedError(502, QString())),
         QStringLiteral("Serverfehler 502")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pendingReason(c.failure), c.reason);
    }
}
