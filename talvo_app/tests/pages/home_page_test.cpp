// The home screen: both forms, the record bar in each state, and a real take through PulseAudio.
#include "page_test_helpers.h"
#include "signed_in_fixture.h"

#include "../support/english_interface.h"
#include "../support/tab_walk.h"
#include "orvel_components/base/modals/modal.h"
#include "orvel_components/base/tappable.h"
#include "talvo_app/pages/history/history_sliver_list.h"
#include "talvo_app/pages/home/amplitude_list.h"
#include "talvo_app/pages/home/home_page.h"
#include "talvo_app/pages/home/record_button.h"
#include "talvo_app/pages/home/record_status.h"
#include "talvo_app/pages/home/recording_container.h"

#include <QApplication>

using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::drainEvents;
using orvel::testing::runUntil;

namespace {

// Fixture for the home screen tests. It starts signed in with dictation switched on, and it has
// helpers that pick the home form, show the page, reach the dictation controller and find the
// record button and the open modal.
class HomePageTest : public SignedInFixture {
protected:
    // The base fixture's setup runs before useDictation, so the signed-in state exists first.
    // Every test then reads `dictation` through controller() or historyScrollController().
    void SetUp() override {
        SignedInFixture::SetUp();
        useDictation();
    }
    // Copies the current AppSettings and changes only homePageType, then awaits the update.
    // Draining afterwards lets widgets that listen to the setting react before the page is built,
    // so the new page starts in the requested form.
    void setHomeType(HomePageType type) {
        await(settings->updateAppSettingsBuilder([type](const AppSettings& s) {
            AppSettings next = s;
            next.homePageType = type;
            return next;
        }));
        drainEvents();
    }
    // The setting is written before show(), so the page is created in that form. The compact form
    // gets a 320x120 window and the expanded form 450x600. The cast relies on show() returning the
    // widget the lambda built.
    HomePage* openHome(HomePageType type, orvel::Brightness brightness = orvel::Brightness::light) {
        setHomeType(type);
        const QSize size = type == HomePageType::small ? QSize(320, 120) : QSize(450, 600);
        return static_cast<HomePage*>(show([](QWidget* host) { return new HomePage(host); }, brightness, size));
    }
    // Precondition: SetUp has called useDictation, otherwise dictation->controller() has nothing
    // to dereference.
    DictationRecordingController& controller() { return *dictation->controller(); }
    // Looks the button up by object name on every call. Tests query it again after a state change
    // and compare pointers, which shows the same widget survived instead of being rebuilt.
    AudioRecordButton* recordButton(QWidget* page) { return page->findChild<AudioRecordButton*>(QStringLiteral("recordButton")); }
    // The open modal; a closed one is hidden at once and deleted later.
    orvel::ModalOverlay* modal() {
        // Returns the first visible overlay in findChildren order, or nullptr. Tests wait for
        // nullptr to know a modal has closed.
        for (auto* overlay : window->findChildren<orvel::ModalOverlay*>()) {
            if (overlay->isVisible()) {
                return overlay;
            }
        }
        return nullptr;
    }
};

} // namespace

// The checks describe a 100-slot window. Missing or empty input gives 100 empty slots. Three
// samples give 97 empty slots followed by the samples in their order. More than 100 samples keep
// only the newest 100.
TEST(AmplitudeList, PadsOnTheLeftAndKeepsTheNewestOnTheRight) {
    EXPECT_TRUE(std::ranges::all_of(generateAmplitudeList(std::nullopt), [](auto v) { return !v; }));
    EXPECT_TRUE(std::ranges::all_of(generateAmplitudeList(QList<double>{}), [](auto v) { return !v; }));
    const auto three = generateAmplitudeList(QList<double>{0.1, 0.2, 0.3});
    EXPECT_EQ(std::count_if(three.begin(), three.end(), [](auto v) { return !v.has_value(); }), 97);
    // The optional slot is compared with a plain double, which passes only when the slot holds
    // exactly that value.
    EXPECT_EQ(three[97], 0.1);
    EXPECT_EQ(three[99], 0.3);
    QList<double> many;
    for (int i = 0; i < 250; ++i) {
        many.append(i / 250.0);
    }
    // Trace with 250 samples: the newest 100 are indices 150 to 249, so slot 0 holds 150/250 and
    // slot 99 holds 249/250.
    const auto full = generateAmplitudeList(many);
    EXPECT_EQ(full[0], 150 / 250.0);
    EXPECT_EQ(full[99], 249 / 250.0);
    // Empty and very quiet values (0.05) both give the 2-pixel minimum, 0.5 gives 10, and 3.0 is
    // held at the 24-pixel ceiling.
    EXPECT_EQ(AmplitudeHistoryChart::barHeight(std::nullopt), 2);
    EXPECT_EQ(AmplitudeHistoryChart::barHeight(0.05), 2);
    EXPECT_EQ(AmplitudeHistoryChart::barHeight(0.5), 10);
    EXPECT_EQ(AmplitudeHistoryChart::barHeight(3.0), 24);
}

// Seconds are truncated, not rounded: 59,999,999 µs shows 00:59 and 61.5 s shows 01:01. Minutes do
// not roll over into hours, so 6,000 s shows 100:00.
TEST(ElapsedTimeText, MinutesAndSeconds) {
    using std::chrono::microseconds;
    EXPECT_EQ(ElapsedTime::textFor(microseconds(0)), QStringLiteral("00:00"));
    EXPECT_EQ(ElapsedTime::textFor(microseconds(61'500'000)), QStringLiteral("01:01"));
    EXPECT_EQ(ElapsedTime::textFor(microseconds(59'999'999)), QStringLiteral("00:59"));
    EXPECT_EQ(ElapsedTime::textFor(microseconds(6'000'000'000)), QStringLiteral("100:00"));
}

TEST_F(HomePageTest, CompactIdleShowsHistoryButtonInstructionAndRedButton) {
    HomePage* page = openHome(HomePageType::small);
    EXPECT_EQ(page->shownType(), HomePageType::small);
    // The compact form has no history list; ExpandedShowsThisSessionsTakesNewestAtTheBottom shows
    // that the expanded form has one.
    EXPECT_EQ(page->history(), nullptr);
    auto history = page->findChild<orvel::Tappable*>(QStringLiteral("historyButton"));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->tooltipText(), QStringLiteral("Historie"));
    auto instruction = page->findChild<RecordingInstruction*>();
    ASSERT_NE(instruction, nullptr);
    // The actual text is streamed on failure because the expected instruction is long and a
    // mismatch is hard to spot otherwise.
    EXPECT_EQ(instruction->text(),
              QStringLiteral("Klicken Sie auf die Aufnahme-Schaltfläche oder halten Sie Win (Rechts) "
                             "gedrückt, um die Transkription zu starten"))
        << instruction->text().toStdString();
    AudioRecordButton* button = recordButton(page);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isRecording());
    EXPECT_EQ(button->iconName(), QStringLiteral("mic_off"));
    EXPECT_EQ(button->button()->tooltipText(), QStringLiteral("Aufnahme starten"));
    // An idle button carries no level meter; the meter appears only while recording.
    EXPECT_EQ(button->meter(), nullptr);
    saveScreenshot(window.get(), QStringLiteral("home-compact-light"));

    click(history);
    // The navigation state is a variant, so the click counts only if it switched to the history
    // alternative.
    EXPECT_TRUE(std::holds_alternative<HistoryNavigationState>(navigation->state().value()));
}

// The record button is one control through the take: it keeps the keyboard focus when the take starts
// and stops, and says what it does now (the accessibility flow hears the name change over AT-SPI).
TEST_F(HomePageTest, RecordButtonKeepsTheFocusAndAnnouncesTheTake) {
    HomePage* page = openHome(HomePageType::small);
    AudioRecordButton* button = recordButton(page);
    ASSERT_NE(button, nullptr);
    // The window is made active before setFocus so the focus request takes effect. The ASSERT then
    // fixes the starting point the loop compares against.
    QApplication::setActiveWindow(window.get());
    button->button()->setFocus(Qt::TabFocusReason);
    drainEvents();
    ASSERT_EQ(QApplication::focusWidget(), button->button());

    // The recording flag goes straight into the dictation controller's recordingActive stream, so
    // no audio device is needed. Going to recording and back to idle tests both state changes on
    // the same widget.
    for (const bool recording : {true, false}) {
        SCOPED_TRACE(recording ? "recording" : "idle");
        controller().dictationController()->recordingActive().add(recording);
        drainEvents();
        // The same pointer means the button changed in place. A rebuilt widget would lose the
        // keyboard focus that the check after it expects to find.
        EXPECT_EQ(recordButton(page), button);
        EXPECT_EQ(button->isRecording(), recording);
        EXPECT_EQ((button->meter() != nullptr), recording);
        EXPECT_EQ(QApplication::focusWidget(), button->button());
        // focusedName reads the name of the focused control, which has to follow the take state.
        EXPECT_EQ(focusedName(),
                  recording ? QStringLiteral("Aufnahme stoppen") : QStringLiteral("Aufnahme starten"));
    }
}

TEST_F(HomePageTest, RecordBarFollowsTheTake) {
    HomePage* page = openHome(HomePageType::expanded);
    ASSERT_NE(page->findChild<RecordingInstruction*>(), nullptr);

    // Status and amplitudes are pushed into the controller's streams directly, without a real
    // take. Three amplitudes give 97 empty bars with the newest, 0.5, last, which is the same
    // padding rule as generateAmplitudeList.
    controller().recordingStatus().add(DictationRecordingStatus::recording);
    controller().amplitudeHistory().add(QList<double>{0.2, 0.9, 0.5});
    drainEvents();
    auto chart = page->findChild<AmplitudeHistoryChart*>();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(std::count_if(chart->bars().begin(), chart->bars().end(), [](auto v) { return !v.has_value(); }), 97);
    EXPECT_EQ(chart->bars()[99], 0.5);
    auto status = page->findChild<RecordingStatusText*>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Aufnahme läuft..."));
    auto time = page->findChild<ElapsedTime*>();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->text(), QStringLiteral("00:00"));
    EXPECT_FALSE(time->isTicking()) << "nothing ticks while the stopwatch stands still";

    struct Case {
        DictationRecordingStatus status;
        QString text;
    };
    // Each status shows its own text. Only converting is expected to have a turning container.
    for (const Case& c : {Case{DictationRecordingStatus::loadingData, QStringLiteral("loadingData")},
                          Case{DictationRecordingStatus::converting, QStringLiteral("Konvertieren...")},
                          Case{DictationRecordingStatus::finished, QStringLiteral("Aufnahme beendet")},
                          Case{DictationRecordingStatus::error, QStringLiteral("Fehler bei der Aufnahme")}}) {
        controller().recordingStatus().add(c.status);
        drainEvents();
        auto shown = page->findChild<RecordingStatusText*>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), c.text);
        auto turning = page->findChild<RotationWidgetContainer*>();
        // Outside converting, the container may be absent or present but still, and the expression
        // accepts both.
        EXPECT_EQ(turning != nullptr && turning->isTurning(), c.status == DictationRecordingStatus::converting);
        if (c.status == DictationRecordingStatus::converting) {
            saveScreenshot(window.get(), QStringLiteral("home-converting-light"));
        }
    }
    // Back to idle: no animation or ticker is left running.
    controller().recordingStatus().add(DictationRecordingStatus::initial);
    drainEvents();
    // Both widgets are gone, which proves that neither an animation nor a ticker can outlive the
    // idle state.
    EXPECT_EQ(page->findChild<RotationWidgetContainer*>(), nullptr);
    EXPECT_EQ(page->findChild<ElapsedTime*>(), nullptr);
}

TEST_F(HomePageTest, FailureTextExplainsItself) {
    HomePage* page = openHome(HomePageType::expanded);
    struct Case {
        std::shared_ptr<const TranscribeError> error;
        QString body;
    };
    // A known error gets its specific explanation. A null error falls back to the generic text.
    for (const Case& c :
         {Case{std::make_shared<RecordingTooShortTranscribeError>(),
               QStringLiteral(
                   "Die Aufnahme war zu kurz. Bitte versuchen Sie es erneut und sprechen Sie etwas länger.")},
          Case{nullptr,
               QStringLiteral("Ein unbekannter Fehler ist aufgetreten. Bitte versuchen Sie es erneut.")}}) {
        // The error is set before the status, so it is already current when the status turns to
        // error and the text becomes tappable.
        controller().transcribeError().add(c.error);
        controller().recordingStatus().add(DictationRecordingStatus::error);
        drainEvents();
        auto status = page->findChild<RecordingStatusText*>();
        ASSERT_NE(status, nullptr);
        click(status->findChild<orvel::Tappable*>());
        ASSERT_TRUE(runUntil([&] { return modal() && showsText(modal(), QStringLiteral("Fehler bei der Aufnahme")); }));
        // Every visible label of the modal is printed on failure, to show what body was actually
        // shown.
        EXPECT_TRUE(showsText(modal(), c.body)) << labelTexts(modal()).join(QLatin1Char('|')).toStdString();
        // The modal is closed with an empty result, and the test waits until none is visible.
        // Otherwise the next case's modal() could find the old overlay.
        modal()->close(QVariant());
        ASSERT_TRUE(runUntil([&] { return modal() == nullptr; }));
    }
}

TEST_F(HomePageTest, ExpandedShowsThisSessionsTakesNewestAtTheBottom) {
    // A take is written directly into another app session. It must not reach this session's list.
    const AppSession other = await(database->appSessionsDao()->insertAppSession({}));
    auto foreign = RecordingsTableCompanion::insert(CloudRecordingId(QStringLiteral("x")), other.id, QStringLiteral("m"),
                                                   QStringLiteral("andere Sitzung"), RecordingStatus::waiting,
                                                   RecordingFileType::flac, std::chrono::seconds(1));
    await(database->recordingsDao()->insertRecording(foreign));
    insert(QStringLiteral("ältere"), std::nullopt, RecordingStatus::waiting, 0, QDateTime::currentDateTime().addSecs(-30));
    HomePage* page = openHome(HomePageType::expanded);
    ASSERT_NE(page->history(), nullptr);
    // A row count of 1 shows that only the local take, and not the other session's, made it into
    // the list.
    ASSERT_TRUE(runUntil([&] { return page->history()->model()->rowCount() == 1; }));

    insert(QStringLiteral("neueste"), std::nullopt, RecordingStatus::waiting, 0);
    ASSERT_TRUE(runUntil([&] { return page->history()->model()->rowCount() == 2; }));
    // The newer take lands in row 1, below the older one.
    EXPECT_EQ(page->history()->model()->recordingAt(1).generatedText, QStringLiteral("neueste"));
    EXPECT_TRUE(dictation->historyScrollController().hasVisibleList());
    saveScreenshot(window.get(), QStringLiteral("home-expanded-light"));
}

// After a restart this session has no takes yet, but earlier ones exist: the expanded home says where
// they are and offers the history.
TEST_F(HomePageTest, ExpandedAfterARestartLeadsToTheEarlierTakes) {
    // The only stored take belongs to another session, so this session's list is empty even though
    // takes exist.
    const AppSession earlier = await(database->appSessionsDao()->insertAppSession({}));
    auto take = RecordingsTableCompanion::insert(
        CloudRecordingId(QStringLiteral("y")), earlier.id, QStringLiteral("m"), QStringLiteral("von gestern"),
        RecordingStatus::waiting, RecordingFileType::flac, std::chrono::seconds(1));
    await(database->recordingsDao()->insertRecording(take));
    HomePage* page = openHome(HomePageType::expanded);
    ASSERT_NE(page->history(), nullptr);
    drainEvents();
    // The list is in its empty state, yet its generic empty text stays hidden in favour of the
    // home page's own text about this session.
    EXPECT_TRUE(page->history()->showsEmptyText());
    EXPECT_FALSE(showsText(page, HistorySliverList::emptyText())) << "takes exist, only not from this start";
    EXPECT_TRUE(showsText(page, HomePage::noTakesThisSessionText()));
    auto history = page->findChild<orvel::Tappable*>(QStringLiteral("historyButton"));
    ASSERT_NE(history, nullptr);
    // The history button is visible in the expanded form here and leads to the earlier takes.
    EXPECT_TRUE(history->isVisibleTo(window.get()));
    saveScreenshot(window.get(), QStringLiteral("home-expanded-after-restart-light"));
    click(history);
    EXPECT_TRUE(std::holds_alternative<HistoryNavigationState>(navigation->state().value()));
}

TEST_F(HomePageTest, ShortTakeWithTheButtonIsRejectedAndExplained) {
    // A real take needs a PulseAudio server. Without PULSE_SERVER the test is skipped, not failed.
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        GTEST_SKIP() << "PULSE_SERVER is not set (scripts/test starts PulseAudio)";
    }
    HomePage* page = openHome(HomePageType::small);
    click(recordButton(page)->button());
    // The lookup is null-checked on each poll, and the wait allows up to 10 s for the real
    // recording to start.
    ASSERT_TRUE(runUntil([&] { return recordButton(page) && recordButton(page)->isRecording(); }, std::chrono::seconds(10)));
    AudioRecordButton* stop = recordButton(page);
    EXPECT_EQ(stop->iconName(), QStringLiteral("mic"));
    EXPECT_EQ(stop->button()->tooltipText(), QStringLiteral("Aufnahme stoppen"));
    EXPECT_NE(stop->meter(), nullptr);
    auto time = page->findChild<ElapsedTime*>();
    ASSERT_NE(time, nullptr);
    EXPECT_TRUE(time->isTicking());
    // A live take makes the stopwatch tick with a red dot, unlike the stream-driven test above,
    // where it stays at 00:00.
    EXPECT_TRUE(time->dotIsRed());
    saveScreenshot(window.get(), QStringLiteral("home-compact-recording-light"));

    // Stopping at once keeps the take short. The expected result is the error status and the
    // too-short explanation.
    click(stop->button());
    ASSERT_TRUE(runUntil([&] {
        auto status = page->findChild<RecordingStatusText*>();
        return status && status->text() == QStringLiteral("Fehler bei der Aufnahme");
    }, std::chrono::seconds(10)));
    ASSERT_TRUE(runUntil([&] { return recordButton(page) && !recordButton(page)->isRecording(); }));
    // After the error the stopwatch is kept but frozen, whereas returning to initial removes it.
    auto frozen = page->findChild<ElapsedTime*>();
    ASSERT_NE(frozen, nullptr);
    EXPECT_FALSE(frozen->isTicking());
    click(page->findChild<RecordingStatusText*>()->findChild<orvel::Tappable*>());
    EXPECT_TRUE(runUntil([&] {
        return modal() && showsText(modal(), QStringLiteral("Die Aufnahme war zu kurz. Bitte versuchen Sie "
                                                            "es erneut und sprechen Sie etwas länger."));
    }));
}

TEST_F(HomePageTest, BothFormsInBothThemes) {
    // One stored take gives the expanded form a non-empty list for the screenshots.
    insert(QStringLiteral("Bitte schicke den Bericht morgen früh an das Team."), std::nullopt, RecordingStatus::waiting, 0);
    for (const auto brightness : {orvel::Brightness::light, orvel::Brightness::dark}) {
        const QString theme = brightness == orvel::Brightness::light ? QStringLiteral("light") : QStringLiteral("dark");
        openHome(HomePageType::expanded, brightness);
        // The predicate is always false, so runUntil simply runs the event loop for the full 100
        // ms before the expanded screenshot. The result is ignored.
        runUntil([] { return false; }, std::chrono::milliseconds(100));
        saveScreenshot(window.get(), QStringLiteral("home-expanded-") + theme);
        openHome(HomePageType::small, brightness);
        saveScreenshot(window.get(), QStringLiteral("home-compact-") + theme);
    }
}

// The English interface: every text of the screen and its header in English, in both themes.
TEST_F(HomePageTest, EnglishInterfaceInBothThemes) {
    // The object lives for the whole loop, so both themes are checked in English.
    EnglishInterface english;
    for (const auto brightness : {orvel::Brightness::light, orvel::Brightness::dark}) {
        const QString theme =
            brightness == orvel::Brightness::light ? QStringLiteral("light") : QStringLiteral("dark");
        openHome(HomePageType::expanded, brightness);
        for (const char* text : {"History", "Click the record button or hold ", "Start recording", "Settings",
                                 "Minimize", "Close"}) {
            // Texts are matched by prefix because the instruction goes on with the key name.
            EXPECT_TRUE(runUntil([&] { return showsTextStarting(window.get(), QString::fromUtf8(text)); }))
                << text;
        }
        // The German texts must be absent from every interface text, not just from labels.
        for (const char* german : {"Historie", "Aufnahme starten", "Einstellungen", "Schließen"}) {
            EXPECT_FALSE(interfaceTexts(window.get()).contains(QString::fromUtf8(german))) << german;
        }
        saveScreenshot(window.get(), QStringLiteral("home-expanded-english-") + theme);
    }
}

// Tab walks the header, then the screen's own controls in reading order, and comes back round; every
// stop is a named control (the list of takes included), none a container.
TEST_F(HomePageTest, TabWalkFollowsTheScreen) {
    // The header stops in the order Tab reaches them, the same for both forms.
    const QStringList header{QStringLiteral("Talvo"),      QStringLiteral("Feedback"),
                             QStringLiteral("Account"),    QStringLiteral("Einstellungen"),
                             QStringLiteral("Minimieren"), QStringLiteral("Schließen")};
    insert(QStringLiteral("Eins zwei drei."), std::nullopt, RecordingStatus::waiting, 0);
    // The expanded form adds the list of takes as a stop before the history button. Each walk ends
    // on the first header entry again.
    const std::vector<std::pair<HomePageType, QStringList>> screens{
        {HomePageType::small,
         header + QStringList{QStringLiteral("Historie"), QStringLiteral("Aufnahme starten"),
                              QStringLiteral("Talvo")}},
        {HomePageType::expanded,
         header + QStringList{QStringLiteral("Aufnahmen"), QStringLiteral("Historie"),
                              QStringLiteral("Aufnahme starten"), QStringLiteral("Talvo")}},
    };
    for (const auto& [type, intended] : screens) {
        SCOPED_TRACE(type == HomePageType::small ? "compact" : "expanded");
        openHome(type);
        // The count passed is one less than the number of expected names. The last name repeats
        // the first header stop, so the walk must wrap round to it.
        EXPECT_EQ(tabWalk(window.get(), int(intended.size()) - 1).join(QLatin1Char('|')).toStdString(),
                  intended.join(QLatin1Char('|')).toStdString());
    }
}
