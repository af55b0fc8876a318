// The recording details screen against a real database, file store and (for training) the local server.
#include "page_test_helpers.h"
#include "signed_in_fixture.h"

#include "orvel_auth/login/email_form_bloc.h"
#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/other/alert.h"
#include "orvel_components/base/other/progress_indicator.h"
#include "orvel_components/base/other/styled_textfield.h"
#include "orvel_components/base/toasts/toast_builder.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_components/base/tappable.h"
#include "talvo_app/pages/recording_details/audio_player_widget.h"
#include "talvo_app/pages/recording_details/recording_details_page.h"
#include "talvo_app/pages/recording_details/training_section.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <QUuid>

using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::drainEvents;
using orvel::testing::runUntil;

namespace {

// Each case builds on the signed-in fixture and must call useBackend before open, because open
// awaits the details bloc that useBackend creates.
class RecordingDetailsPageTest : public SignedInFixture {
protected:
    void SetUp() override {
        SignedInFixture::SetUp();
        // Each case starts with an empty toast record, so ToastRecorder::shown() holds only the
        // toasts that case raised.
        orvel::ToastRecorder::clear();
    }
    // The recording is loaded and awaited between the two navigation changes, and the page is
    // built last. The page therefore finds a controller and shows the body, not the progress
    // indicator seen in the unknown-recording case.
    QWidget* open(const Recording& recording) {
        navigation->changeState(HistoryNavigationState{});
        await(details->loadRecording(recording.id));
        navigation->changeState(RecordingDetailsNavigationState{});
        return show([](QWidget* host) { return new RecordingDetailsPage(host); });
    }
    // Returns nullptr when no field named "transcript" exists, so callers can ASSERT_NE on the
    // result before typing.
    QPlainTextEdit* editor(QWidget* page) {
        auto field = page->findChild<orvel::StyledTextfield*>(QStringLiteral("transcript"));
        return field ? field->textEdit() : nullptr;
    }
    // The player may appear some time after the page is built, so this waits up to ten seconds. If
    // it never appears, the result is nullptr.
    AudioPlayerWidget* player(QWidget* page) {
        runUntil([&] { return page->findChild<AudioPlayerWidget*>() != nullptr; }, std::chrono::seconds(10));
        return page->findChild<AudioPlayerWidget*>();
    }
};

} // namespace

// Times are cut to whole seconds and shown as h:mm:ss: 65400 ms is 65 s, giving 0:01:05, and
// 3725999 ms is 3725 s, giving 1:02:05. The slider value is position divided by duration, so 3000
// of 6000 gives 0.5. It is 0 when either value is absent, and also when the position reaches the
// duration.
TEST(AudioPlayerText, TimeAndSlider) {
    using std::chrono::milliseconds;
    EXPECT_EQ(playerTimeText(milliseconds(65400)), QStringLiteral("0:01:05"));
    EXPECT_EQ(playerTimeText(milliseconds(3725999)), QStringLiteral("1:02:05"));
    EXPECT_EQ(playerTimeText(milliseconds(0)), QStringLiteral("0:00:00"));
    EXPECT_DOUBLE_EQ(playerSliderValue(milliseconds(3000), milliseconds(6000)), 0.5);
    EXPECT_EQ(playerSliderValue(milliseconds(0), milliseconds(6000)), 0);
    EXPECT_EQ(playerSliderValue(milliseconds(6000), milliseconds(6000)), 0);
    EXPECT_EQ(playerSliderValue(std::nullopt, milliseconds(6000)), 0);
    EXPECT_EQ(playerSliderValue(milliseconds(10), std::nullopt), 0);
}

// Checks the German labels and the date and duration line, where 2.5 s is written "2,5 s". It also
// checks that edits are saved once, after typing stops.
TEST_F(RecordingDetailsPageTest, ShowsTheRecordingAndSavesEditsOnceAfterTyping) {
    useBackend(unreachableServerUrl());
    const QDateTime created(QDate(2025, 3, 5), QTime(14, 7));
    const Recording take = insert(QStringLiteral("hallo welt"), std::nullopt, RecordingStatus::waiting, 2.5, created);
    QWidget* page = open(take);

    EXPECT_TRUE(showsText(page, QStringLiteral("Fürs Training freigeben")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Aufzeichnung")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Transkript")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Erstellt am 05.03.2025, 14:07, Dauer: 2,5 s")))
        << labelTexts(page).join(QLatin1Char('|')).toStdString();
    ASSERT_NE(buttonLabelled(page, QStringLiteral("Absenden")), nullptr);
    QPlainTextEdit* text = editor(page);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("hallo welt"));

    int emissions = 0;
    auto watch = database->recordingsDao()->streamRecording(take.id).listen([&](const auto&) { ++emissions; });
    // The row stream emits the current row once on listening, so the count starts at one before
    // any edit.
    ASSERT_TRUE(runUntil([&] { return emissions == 1; }));

    text->setFocus();
    text->moveCursor(QTextCursor::End);
    for (const QChar c : QStringLiteral("!!!")) {
        QTest::keyClicks(text, QString(c));
        QTest::qWait(100);
        // The keystrokes come 100 ms apart, and none of them may save yet. The save waits for a
        // longer pause after the last key.
        EXPECT_FALSE(row(take.id)->editedText.has_value()) << "saved while still typing";
    }
    ASSERT_TRUE(runUntil([&] { return row(take.id)->editedText.has_value(); }));
    EXPECT_EQ(row(take.id)->editedText, std::optional(QStringLiteral("hallo welt!!!")));
    // The extra 400 ms gives a second, late save time to show up in the count. Exactly two
    // emissions means the initial row plus one save.
    QTest::qWait(400);
    EXPECT_EQ(emissions, 2) << "one save after the last keystroke";
    saveScreenshot(window.get(), QStringLiteral("recording-details-light"));
    window->setBrightness(orvel::Brightness::dark);
    // Lets the theme change repaint before the dark screenshot is grabbed.
    drainEvents();
    saveScreenshot(window.get(), QStringLiteral("recording-details-dark"));
}

// Deleting every character stores an empty string, not nullopt, so a cleared transcript stays
// different from one that was never edited.
TEST_F(RecordingDetailsPageTest, ClearedTranscriptIsSavedAsEmptyNotAbsent) {
    useBackend(unreachableServerUrl());
    const Recording take = insert(QStringLiteral("etwas"));
    QWidget* page = open(take);
    editor(page)->selectAll();
    QTest::keyClick(editor(page), Qt::Key_Delete);
    ASSERT_TRUE(runUntil([&] { return row(take.id)->editedText.has_value(); }));
    EXPECT_EQ(row(take.id)->editedText, std::optional(QString()));
}

// Loading an unknown id throws with a German "not found" message. A page built afterwards shows no
// body, only the progress indicator.
TEST_F(RecordingDetailsPageTest, UnknownRecordingFailsAndThePageKeepsWaiting) {
    useBackend(unreachableServerUrl());
    try {
        await(details->loadRecording(RecordingId::generate()));
        FAIL() << "loading an unknown recording succeeded";
    } catch (const orvel::Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Aufnahme nicht gefunden"));
    }
    QWidget* page = show([](QWidget* host) { return new RecordingDetailsPage(host); });
    EXPECT_EQ(page->findChild<RecordingDetailsBody*>(), nullptr);
    EXPECT_NE(page->findChild<orvel::ProgressIndicator*>(), nullptr);
}

// Port 9 refuses the upload, so the training section switches to its error view with a retry
// button. The raw error text is also shown on the page, and the local row keeps its waiting
// status.
TEST_F(RecordingDetailsPageTest, UnreachableServerShowsTheFailureAndRetry) {
    useBackend(unreachableServerUrl());
    const Recording take = insert(QStringLiteral("senden"));
    QWidget* page = open(take);
    click(buttonLabelled(page, QStringLiteral("Absenden")));
    ASSERT_TRUE(runUntil([&] { return buttonLabelled(page, QStringLiteral("Erneut versuchen")) != nullptr; },
                         std::chrono::seconds(20)));
    EXPECT_TRUE(showsText(page, QStringLiteral("Fehler beim Einreichen der Aufnahme.")));
    const auto message = details->controller().value()->training()->errorMessage().value();
    ASSERT_TRUE(message);
    // The stored error text starts with "Exception: " and is shown as is.
    EXPECT_TRUE(message->startsWith(QStringLiteral("Exception: "))) << message->toStdString();
    EXPECT_TRUE(showsText(page, *message)) << labelTexts(page).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(row(take.id)->status, RecordingStatus::waiting);
    saveScreenshot(window.get(), QStringLiteral("recording-details-training-error-light"));
}

TEST_F(RecordingDetailsPageTest, MissingAudioFileIsReportedOnSubmission) {
    useBackend(unreachableServerUrl());
    // A tone length of 0 makes insert skip the FLAC file while still storing the row. Submitting
    // then fails on the missing file.
    const Recording take = insert(QStringLiteral("ohne datei"), std::nullopt, RecordingStatus::waiting, 0);
    await(details->loadRecording(take.id));
    await(details->controller().value()->training()->submitForTraining());
    EXPECT_EQ(details->controller().value()->training()->state().value(), SubmitForTrainingModalState::error);
    ASSERT_FALSE(orvel::ToastRecorder::shown().empty());
    EXPECT_EQ(orvel::ToastRecorder::shown().back().title, QStringLiteral("Aufzeichnungsdatei nicht gefunden."));
    // The missing-file toast has no auto-close time set.
    EXPECT_FALSE(orvel::ToastRecorder::shown().back().autoClose.has_value());
}

// Needs a running local server, so the case skips when its URL is unset. A fresh user signs up,
// turns on training consent and submits an edited take.
TEST_F(RecordingDetailsPageTest, SubmittedToTheLocalServerAndDoneReturnsToTheHistory) {
    if (localServerUrl().isEmpty()) {
        GTEST_SKIP() << "TALVO_LOCAL_SERVER_URL is not set (scripts/test starts the local server)";
    }
    useBackend(localServerUrl());
    // A random 12-character suffix gives every run an address that has not signed up before.
    const QString email = QStringLiteral("details-%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    const auto signedUp = await(auth->loginController()->signUpWithEmail(email, QStringLiteral("Erika"), QStringLiteral("correct horse 9")));
    ASSERT_TRUE(signedUp.isSuccessful());
    // The server takes recordings for training only with the user's consent.
    await(backend->client()->userV1UpdateUserSettingsPost({true}));

    const Recording take = insert(QStringLiteral("generated"), QStringLiteral("korrigiert"));
    QWidget* page = open(take);
    click(buttonLabelled(page, QStringLiteral("Absenden")));
    ASSERT_TRUE(runUntil([&] { return showsText(page, QStringLiteral("Zum Training freigegeben")); }, std::chrono::seconds(20)))
        << labelTexts(page).join(QLatin1Char('|')).toStdString();
    const Recording stored = *row(take.id);
    EXPECT_EQ(stored.status, RecordingStatus::submitted);
    // insert sets the cloud id to the local id, so a different, non-empty value shows the server
    // assigned its own.
    EXPECT_NE(stored.cloudRecordingId.value(), take.id.value());
    EXPECT_FALSE(stored.cloudRecordingId.value().isEmpty());
    EXPECT_EQ(buttonLabelled(page, QStringLiteral("Absenden")), nullptr);
    saveScreenshot(window.get(), QStringLiteral("recording-details-submitted-light"));

    // The success view is replaced by the tile as soon as the row arrives; its "Fertig" leaves the
    // screen the way the back action does.
    bool doneCalled = false;
    // The page has already replaced its success view, so the success body is built on its own to
    // check its text and its "Fertig" callback.
    std::unique_ptr<QWidget> success(buildSubmitForTrainingBody(details->controller().value()->training(),
                                                                SubmitForTrainingModalState::success,
                                                                [&] { doneCalled = true; }, page));
    EXPECT_TRUE(showsText(success.get(), QStringLiteral("Die Aufnahme wurde erfolgreich fürs Training eingereicht.")));
    click(buttonLabelled(success.get(), QStringLiteral("Fertig")));
    EXPECT_TRUE(doneCalled);
    // After the section's done action, the state is back at the history and the details bloc holds
    // no controller.
    page->findChild<TrainingSection*>()->doneAction()();
    drainEvents();
    EXPECT_TRUE(std::holds_alternative<HistoryNavigationState>(navigation->state().value()));
    EXPECT_EQ(details->controller().value(), nullptr);

    // Reopening loads the row from the database again, so the submitted state survives leaving the
    // screen.
    QWidget* reopened = open(take);
    EXPECT_TRUE(showsText(reopened, QStringLiteral("Zum Training freigegeben")));
    EXPECT_EQ(buttonLabelled(reopened, QStringLiteral("Absenden")), nullptr);
}

// Uses a 7 s tone. seekTo takes a fraction of the duration: 3.2/7 lands at 3.2 s, which is shown
// as 0:00:03 because seconds are cut.
TEST_F(RecordingDetailsPageTest, PlaysSeeksAndReturnsToTheStartWhenDone) {
    useBackend(unreachableServerUrl());
    const Recording take = insert(QStringLiteral("sieben sekunden"), std::nullopt, RecordingStatus::waiting, 7);
    QWidget* page = open(take);
    AudioPlayerWidget* widget = player(page);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->timeText().right(7), QStringLiteral("0:00:07"));

    widget->seekTo(3.2 / 7.0);
    ASSERT_TRUE(runUntil([&] { return widget->timeText() == QStringLiteral("0:00:03 / 0:00:07"); }))
        << widget->timeText().toStdString();
    EXPECT_NEAR(widget->sliderValue(), 3.2 / 7.0, 0.02);

    // Seeking to 6.8 s leaves about 0.2 s to play. When playback ends, the position returns to the
    // start in the model, the QSlider and the time text.
    widget->seekTo(6.8 / 7.0);
    click(widget->playPauseButton());
    EXPECT_EQ(widget->playerState(), PlayerState::playing);
    ASSERT_TRUE(runUntil([&] { return widget->playerState() == PlayerState::stopped; }, std::chrono::seconds(10)));
    EXPECT_EQ(widget->sliderValue(), 0);
    EXPECT_EQ(widget->slider()->value(), 0);
    EXPECT_EQ(widget->timeText(), QStringLiteral("0:00:00 / 0:00:07"));
}

// A test chooser replaces the save dialog. It records what the page suggests and returns a path in
// the temporary directory.
TEST_F(RecordingDetailsPageTest, DownloadSuggestsDatedNameAndWritesTheFile) {
    useBackend(unreachableServerUrl());
    const QDateTime created(QDate(2025, 3, 5), QTime(9, 30));
    const Recording take = insert(QStringLiteral("download"), std::nullopt, RecordingStatus::waiting, 1, created);
    QWidget* page = open(take);
    QString suggested, extension, media;
    const QString target = dir.filePath(QStringLiteral("copy.flac"));
    RecordingDetailsPage::setSaveLocationChooser([&](const QString& name, const QString& ext, const QString& type) {
        suggested = name;
        extension = ext;
        media = type;
        return std::optional(target);
    });
    click(page->findChild<QWidget*>(QStringLiteral("download")));
    ASSERT_TRUE(runUntil([&] { return QFile::exists(target); }));
    // The chooser is static, so it is cleared again once the file exists and does not carry into
    // later cases.
    RecordingDetailsPage::setSaveLocationChooser({});
    // The suggested name is the creation date plus the recording id, not the current date.
    EXPECT_EQ(suggested, QStringLiteral("talvo-recording-2025-03-05-") + take.id.value());
    EXPECT_EQ(extension, QStringLiteral("flac"));
    EXPECT_EQ(media, QStringLiteral("audio/flac"));
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The downloaded copy must match, byte for byte, the file the store holds for this take.
    EXPECT_EQ(copy.readAll(), await(fileStore->readFileBinary(fileReference(take))));
}
