// Whole takes through the bloc: the pipe microphone, the local server, the fake plugin's paste channel
// and the database.
#include "dictation_test_support.h"

#include "fake_plugin.h"


#include "orvel_testing/event_loop.h"
#include "plugin_runtime/host_registrar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

using namespace std::chrono;
using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::runUntil;
using Status = talvo::DictationRecordingStatus;

namespace {

// The fixture adds nothing to DictationTest, so SetUp skips every take here when the audio daemon
// or the local server is missing.
class DictationTake : public DictationTest {};

TEST_F(DictationTake, SpokenTakeIsPastedAtTheCursorAndStored) {
    makeBloc();
    startTake();
    // Before any level sample exists the history is no list at all, not an empty one, so "not
    // measured yet" differs from "measured nothing".
    EXPECT_EQ(controller().amplitudeHistory().value(), std::nullopt);
    speak(longPhrase().pcm);
    // The level display: one value from 0 to 1 per 75 ms sample, loud while speech comes in.
    ASSERT_TRUE(runUntil([&] { return controller().amplitudeHistory().value().value_or(QList<double>{}).size() >= 3; }));
    const QList<double> levels = *controller().amplitudeHistory().value();
    // The peak above 0.3 shows the speech reached the level display, and the second check keeps
    // every value within 0 to 1.
    EXPECT_GT(*std::max_element(levels.begin(), levels.end()), 0.3);
    EXPECT_TRUE(std::all_of(levels.begin(), levels.end(), [](double v) { return v >= 0.0 && v <= 1.0; }));
    // Four seconds pass on the manual clock, not in real time, so the take's length does not
    // depend on how fast the audio was fed.
    releaseAfter(seconds(4));

    // The fake plugin's log shows exactly one request on the paste channel, a "paste" with the
    // whole transcript, line break included.
    EXPECT_EQ(pasteLog(), std::vector<std::string>{"paste " + longPhrase().transcript.toStdString()});
    // Statuses reach the listener through queued events, so they are drained before the list is
    // compared.
    orvel::testing::drainEvents();
    // The expected sequence passes through initial again between loadingData and converting, and
    // every step of it is checked in order.
    EXPECT_EQ(statusesSinceStart(), (std::vector<Status>{Status::initial, Status::recording, Status::loadingData,
                                                          Status::initial, Status::converting, Status::finished}));
    // rows() waits for the session's recordings stream, so the one row seen here is this take.
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].generatedText, longPhrase().transcript);
    EXPECT_EQ(stored[0].model, QStringLiteral("pocketsphinx-en-us"));
    // The stored cloud id equals the local id of the row.
    EXPECT_EQ(stored[0].cloudRecordingId.value(), stored[0].id.value());
    EXPECT_EQ(stored[0].sessionId, session->id);
    EXPECT_EQ(stored[0].status, RecordingStatus::waiting);
    EXPECT_EQ(stored[0].fileType, RecordingFileType::flac);
    // The file's own length, not the clock's: what was spoken.
    EXPECT_NEAR(duration_cast<milliseconds>(stored[0].duration).count(), longPhrase().pcm.size() / 32, 20);
    EXPECT_TRUE(QFile::exists(await(fileStore->getRecordingPath({stored[0].id, RecordingFileType::flac}))));
    EXPECT_TRUE(toasts().empty());
    // Nothing stays active or blocked after the take, so the next one can start at once.
    EXPECT_FALSE(bloc->recordingActive());
    EXPECT_FALSE(controller().startBlocked());
    EXPECT_FALSE(controller().stopBlocked());
}

} // namespace

namespace {

// One row of the table: the mode, the exact requests the fake paste channel must receive, and
// whether the text must end up on the X clipboard.
struct PasteModeCase {
    AutoPasteType mode;
    std::vector<std::string> channelRequests;
    bool onClipboard;
};

TEST_F(DictationTake, EachPasteModePutsTheTextWhereItSays) {
    makeBloc();
    const QString text = shortPhrase().transcript;
    // Only the two cursor modes use the paste channel, as "paste" and "type"; the clipboard mode
    // changes only the clipboard and none changes neither.
    const std::vector<PasteModeCase> cases{
        {AutoPasteType::cursorViaClipboard, {"paste " + text.toStdString()}, false},
        {AutoPasteType::cursorLegacy, {"type " + text.toStdString()}, false},
        {AutoPasteType::clipboard, {}, true},
        {AutoPasteType::none, {}, false},
    };
    int stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(orvel::enumName(c.mode).toStdString());
        changeSettings({.autoPasteType = c.mode});
        // A known text put on the clipboard before each take shows below whether the mode replaced
        // it.
        QGuiApplication::clipboard()->setText(QStringLiteral("what was there before"));
        // Resets the fake native side, so the paste log holds only this take's requests.
        talvo_fake_native_reset();
        startTake();
        speak(shortPhrase().pcm);
        releaseAfter(seconds(2));
        orvel::testing::drainEvents();

        EXPECT_EQ(pasteLog(), c.channelRequests);
        EXPECT_EQ(readXClipboard(), c.onClipboard ? text : QStringLiteral("what was there before"));
        const auto history = rows();
        // Each mode adds one row to the same session, so the expected count rises by one per case.
        ASSERT_EQ(history.size(), ++stored) << "every mode keeps the take in the history";
        EXPECT_EQ(history.last().generatedText, text);
    }
    EXPECT_TRUE(toasts().empty());
}

// Silence: the server recognises nothing. No mode pastes anything and the take is kept (the history
// shows it as "(kein Text erkannt)").
TEST_F(DictationTake, TakeWithoutRecognisedTextPastesNothing) {
    makeBloc();
    // Two seconds of silence: 16000 samples a second at two bytes each are 32000 bytes a second,
    // and zero bytes are silent samples.
    const QByteArray silence(2 * 32000, '\0');
    int stored = 0;
    // The none mode is left out; it never pastes, so it could not show that the missing text is
    // what stops the paste.
    for (auto mode :
         {AutoPasteType::cursorViaClipboard, AutoPasteType::cursorLegacy, AutoPasteType::clipboard}) {
        SCOPED_TRACE(orvel::enumName(mode).toStdString());
        changeSettings({.autoPasteType = mode});
        QGuiApplication::clipboard()->setText(QStringLiteral("what was there before"));
        talvo_fake_native_reset();
        startTake();
        speak(silence);
        releaseAfter(seconds(2));
        orvel::testing::drainEvents();

        EXPECT_EQ(pasteLog(), std::vector<std::string>{});
        EXPECT_EQ(readXClipboard(), QStringLiteral("what was there before"));
        const auto history = rows();
        ASSERT_EQ(history.size(), ++stored);
        // trimmed() also accepts an answer of whitespace only; the text is printed when the check
        // fails.
        EXPECT_TRUE(history.last().generatedText.trimmed().isEmpty())
            << history.last().generatedText.toStdString();
    }
    EXPECT_TRUE(toasts().empty());
}

TEST_F(DictationTake, GermanOnlyModeAsksForGermanAndTheRefusalStoresNothing) {
    makeBloc();
    changeSettings({.languageMode = LanguageMode::german});
    startTake();
    speak(shortPhrase().pcm);
    releaseAfter(seconds(2));
    orvel::testing::drainEvents();

    // The refusal ends the take in the error status, and the toast carries the server's status
    // text.
    EXPECT_EQ(status(), Status::error);
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].title, QStringLiteral("Fehler während der Aufnahme"));
    EXPECT_EQ(toasts()[0].subtitle, QStringLiteral("Exception: Failed to create transcript: Bad Request"));
    EXPECT_TRUE(pasteLog().empty());
    EXPECT_TRUE(rows().isEmpty());

    // The same speech in the "all languages" mode goes through: the refusal was the language's.
    changeSettings({.languageMode = LanguageMode::all});
    // No drain here: rows() waits on its own stream until the list arrives.
    startTake();
    speak(shortPhrase().pcm);
    releaseAfter(seconds(2));
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(DictationTake, ServerDownShowsTheErrorAndStoresNothing) {
    // The status list matches the successful take up to converting and then ends in error instead
    // of finished.
    makeBloc(unreachableBackend());
    startTake();
    speak(shortPhrase().pcm);
    releaseAfter(seconds(2));
    orvel::testing::drainEvents();

    EXPECT_EQ(statusesSinceStart(), (std::vector<Status>{Status::initial, Status::recording, Status::loadingData,
                                                          Status::initial, Status::converting, Status::error}));
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].title, QStringLiteral("Fehler während der Aufnahme"));
    EXPECT_EQ(toasts()[0].subtitle, QStringLiteral("Exception: Connection refused"));
    EXPECT_TRUE(pasteLog().empty());
    EXPECT_TRUE(rows().isEmpty());
    // The failed upload must not leave the start button blocked.
    EXPECT_FALSE(controller().startBlocked());
}

TEST_F(DictationTake, PasteChannelWithoutAServiceShowsTheErrorAndKeepsTheTake) {
    plugin_runtime::HostRegistrar nothingRegistered;
    // nullptr keeps the default signed-in backend; only the paste messenger is replaced by one
    // where nothing is registered.
    makeBloc(nullptr, &nothingRegistered.messenger());
    startTake();
    speak(shortPhrase().pcm);
    releaseAfter(seconds(2));
    // The paste fails after the transcript arrived, so the test waits for the toast instead of
    // draining once.
    ASSERT_TRUE(runUntil([&] { return !toasts().empty(); }));

    EXPECT_EQ(toasts()[0].title, QStringLiteral("Fehler beim Einfügen des Textes"));
    EXPECT_EQ(toasts()[0].type, orvel::ToastType::error);
    // Only the channel name is checked in the subtitle, so the rest of the message may change
    // without failing the test.
    EXPECT_TRUE(toasts()[0].subtitle->contains(QStringLiteral("desktop_autopaste"))) << toasts()[0].subtitle->toStdString();
    // A failed paste does not make the take an error: the status stays finished and the row is
    // kept.
    EXPECT_EQ(status(), Status::finished);
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(DictationTake, PasteTheNativeSideCouldNotCarryOutIsReported) {
    makeBloc();
    // Passing 0 makes the fake native side report its operations as not carried out.
    talvo_fake_native_set_operations_succeed(0);
    startTake();
    speak(shortPhrase().pcm);
    releaseAfter(seconds(2));
    ASSERT_TRUE(runUntil([&] { return !toasts().empty(); }));

    EXPECT_EQ(toasts()[0].title, QStringLiteral("Fehler beim Einfügen des Textes"));
    EXPECT_EQ(toasts()[0].subtitle, QStringLiteral("Exception: Der Text konnte nicht am Cursor eingefügt werden"));
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(DictationTake, EveryStepOfATakeIsLogged) {
    makeBloc();
    // Standard output is captured from here on, so only the lines of this one take are counted.
    LogCapture log;
    startTake();
    speak(shortPhrase().pcm);
    releaseAfter(seconds(2));
    // The path is fetched after the take, so the first log line is compared with the file's real
    // location.
    const auto path = await(fileStore->getRecordingPath({rows().first().id, RecordingFileType::flac}));

    const QStringList lines = log.lines();
    // Exactly four lines: any extra line during a take fails here, and the joined lines are
    // printed to show what came out.
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Recording stopped, path: ") + path);
    // Timings vary, so for them only the format of the line is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^File reading took: \\d+ ms$")).match(lines[1]).hasMatch());
    // The length is known before the upload: it sets how long the server may take to answer.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Recording duration: 0:00:0\\d\\.\\d{6}$"))
                    .match(lines[2])
                    .hasMatch());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Transcript creation took: \\d+ ms$")).match(lines[3]).hasMatch());
    for (const auto& line : lines) {
        EXPECT_FALSE(line.contains(shortPhrase().transcript)) << "no transcript in a log line";
    }
}

} // namespace
