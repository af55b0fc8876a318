// Whole takes started and ended by the hotkey and by the SpeechMike's record button, through the fake
// plugin's keyboard hook and HID reports: the pipe microphone, the local server, the paste channel and
// the database are the real ones.
#include "dictation_test_support.h"

#include "fake_plugin.h"

#include "audio_test_support.h"
#include "orvel_testing/event_loop.h"
#include "talvo_app/blocs/dictation/dictation_trigger.h"
#include "talvo_app/blocs/hid/hid_bloc.h"
#include "talvo_app/blocs/hotkey/hotkey_bloc.h"

using namespace std::chrono;
using namespace talvo;
using namespace talvo::testing;
using orvel::testing::runUntil;
using Status = talvo::DictationRecordingStatus;

namespace {

class DeviceTake : public DictationTest {
protected:
    void TearDown() override {
        hotkeys.reset();
        hid.reset();
        DictationTest::TearDown();
    }
    // Waits for the take to reach the microphone, speaks, lets the clock pass the take's length.
    void speakIntoTheTake() {
        ASSERT_TRUE(runUntil([&] { return bloc->recordingActive(); }));
        ASSERT_TRUE(waitForSourceOutput(QStringLiteral("pipemic")));
        speak(longPhrase().pcm);
        clock.advance(seconds(4));
    }
    void expectOnePastedAndStoredTake() {
        ASSERT_TRUE(runUntil([&] { return !pastes().empty() && status() == Status::finished; }, seconds(60)));
        orvel::testing::drainEvents();
        EXPECT_EQ(pastes(), std::vector<std::string>{"paste " + longPhrase().transcript.toStdString()});
        EXPECT_EQ(statusesSinceStart(), (std::vector<Status>{Status::initial, Status::recording, Status::loadingData,
                                                              Status::initial, Status::converting, Status::finished}));
        const auto stored = rows();
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0].generatedText, longPhrase().transcript);
        EXPECT_TRUE(toasts().empty());
    }
    // What the fake back end was asked to do, by the kind of request ("paste", "send", ...).
    static std::vector<std::string> requests(const std::string& kind) {
        std::vector<std::string> found;
        for (const auto& line : fakeLog())
            if (line.rfind(kind + ' ', 0) == 0) found.push_back(line);
        return found;
    }
    static std::vector<std::string> pastes() { return requests("paste"); }

    std::shared_ptr<HotkeyBloc> hotkeys;
    std::shared_ptr<HidBloc> hid;
};

TEST_F(DeviceTake, HotkeyDownAndUpDictateOneTake) {
    makeBloc();
    hotkeys = HotkeyBloc::create(settingsBloc, DictationTrigger::forBloc(bloc)); // the default: right Windows key
    ASSERT_TRUE(runUntil([] { return fakeLogContains("hook.install"); }));
    orvel::testing::drainEvents();
    statuses.clear();

    talvo_fake_native_key(0x5C, 1);
    for (int i = 0; i < 3; ++i) talvo_fake_native_key(0x5C, 1); // auto-repeat while held
    speakIntoTheTake();
    talvo_fake_native_key(0x5C, 0);
    expectOnePastedAndStoredTake();
}

TEST_F(DeviceTake, RecordButtonDictatesOneTakeWithTheLedBlinking) {
    talvo_fake_native_add_device(2321, 3100);
    makeBloc();
    hid = HidBloc::create(DictationTrigger::forBloc(bloc), nullptr);
    ASSERT_TRUE(runUntil([] { return fakeLogContains("report.start 2321:3100"); }));
    orvel::testing::drainEvents();
    statuses.clear();

    const std::uint8_t record[] = {128, 0, 0, 0, 0, 0, 0, 0, 1}, nothing[] = {128, 0, 0, 0, 0, 0, 0, 0, 0};
    talvo_fake_native_send_report(2321, 3100, record, sizeof record);
    speakIntoTheTake();
    talvo_fake_native_send_report(2321, 3100, nothing, sizeof nothing);
    expectOnePastedAndStoredTake();
    EXPECT_EQ(requests("send"), (std::vector<std::string>{"send 2321:3100 2 0 0 0 0 0 128 0 0",
                                                       "send 2321:3100 2 0 0 0 0 0 0 0 0"}));
}

} // namespace
