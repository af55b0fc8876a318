// The dictation microphone end to end on our side: devices and reports of the plugin's scripted back end
// travel through the real plugin library and the HID channels into the bloc, and the LED commands come back
// out as output reports the back end receives.
#include "talvo_app/blocs/hid/hid_bloc.h"
#include "talvo_app/blocs/hotkey/hotkey_bloc.h"

#include "fake_plugin.h"
#include "recorded_dictation.h"

#include "hotkey_api/api/hotkey_api_platform.h"
#include "hotkey_api/api/method_channel_hotkey_api.h"
#include "orvel_testing/event_loop.h"
#include "orvel_testing/memory_key_value_store.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"

#include <algorithm>

namespace talvo {
namespace {

using namespace Qt::StringLiterals;

using orvel::testing::drainEvents;
using orvel::testing::runUntil;
using testing::fakeLog;
using testing::fakeLogContains;
using Buttons = QSet<SpeechMikeButton>;

// The fake log writes a device as decimal vendor:product, so the keyboard's 0x046D:0xC52B appears
// as 1133:50475 in the last test.
constexpr int kMikeVendor = 2321, kMikeProduct = 3100, kKeyboardVendor = 0x046D, kKeyboardProduct = 0xC52B;
// These are the two output reports the microphone should receive: the first when a take starts on
// the record button, the second when it ends, in that order.
const std::string kBlinkFast = "send 2321:3100 2 0 0 0 0 0 128 0 0", kLedOff = "send 2321:3100 2 0 0 0 0 0 0 0 0";

// Builds a nine-byte input report with 128 in byte 0 and the button bits in bytes 7 and 8: kRecord
// sets value 1 in byte 8, kPlay value 4, and kNothing sets no bit.
std::vector<std::uint8_t> buttonReport(std::uint8_t byte7, std::uint8_t byte8) { return {128, 0, 0, 0, 0, 0, 0, byte7, byte8}; }
const auto kRecord = buttonReport(0, 1), kPlay = buttonReport(0, 4), kNothing = buttonReport(0, 0);

class HidBlocTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::loadFakePlugin();
        // Errors thrown out of the bloc's asynchronous work are collected here, and TearDown fails
        // the test if there are any.
        orvel::setUncaughtErrorHandler([this](std::exception_ptr e) { uncaught << orvel::errorText(e); });
    }
    void TearDown() override {
        // The bloc is released and drained while the handler is still installed, so errors raised
        // during shutdown are counted too.
        bloc.reset();
        drainEvents();
        orvel::setUncaughtErrorHandler(nullptr);
        EXPECT_TRUE(uncaught.isEmpty()) << uncaught.join(QLatin1Char('\n')).toStdString();
    }
    void createBloc() {
        bloc = HidBloc::create(dictation, nullptr);
        drainEvents();
    }
    // A new device is handled asynchronously, so the helper waits for the report stream to open in
    // the fake log and then drains, which lets the bloc finish its connection handling.
    void plugInMike() {
        talvo_fake_native_add_device(kMikeVendor, kMikeProduct);
        ASSERT_TRUE(runUntil([] { return fakeLogContains("report.start 2321:3100"); }));
        drainEvents();
    }
    // The helper drains right after sending, so the bloc has decoded the report before the caller
    // checks buttons, dictation calls or LED reports.
    static void report(std::vector<std::uint8_t> bytes) {
        talvo_fake_native_send_report(kMikeVendor, kMikeProduct, bytes.data(), bytes.size());
        drainEvents();
    }
    static std::vector<std::string> sentReports() {
        std::vector<std::string> sent;
        for (const auto& line : fakeLog())
            if (line.rfind("send ", 0) == 0) sent.push_back(line);
        return sent;
    }
    static long count(const std::string& entry) {
        const auto log = fakeLog();
        return std::count(log.begin(), log.end(), entry);
    }

    std::shared_ptr<testing::RecordedDictation> dictation = std::make_shared<testing::RecordedDictation>();
    std::shared_ptr<HidBloc> bloc;
    QStringList uncaught;
};

TEST_F(HidBlocTest, ReportsDecodeToTheHeldButtons) {
    createBloc();
    plugInMike();
    const Buttons unchanged{SpeechMikeButton::eolPrio}; // left over from the report before each case
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Buttons expected;
    } cases[] = {
        {"record", kRecord, {SpeechMikeButton::record}},
        {"two bytes of buttons", buttonReport(0x22, 0x03),
         {SpeechMikeButton::record, SpeechMikeButton::stop, SpeechMikeButton::f1, SpeechMikeButton::command}},
        {"ten-byte layout", {0, 128, 0, 0, 0, 0, 0, 0, 0, 1}, {SpeechMikeButton::record}},
        {"ten-byte layout, nine bytes", {0, 128, 0, 0, 0, 0, 0, 0, 0}, unchanged},
        {"eight bytes", {128, 0, 0, 0, 0, 0, 0, 1}, unchanged},
        {"no button", kNothing, {}},
    };
    for (const auto& c : cases) {
        // Each case first sets the held buttons to {eolPrio} with 0x20 in byte 8, so a report that
        // the bloc does not take is seen as leaving that set untouched rather than as an empty
        // set.
        report(buttonReport(0, 0x20));
        report(c.bytes);
        EXPECT_EQ(bloc->pressedButtons().value(), c.expected) << c.name;
    }
}

TEST_F(HidBlocTest, RecordButtonDictatesWhileHeldWithTheLedBlinking) {
    createBloc();
    plugInMike();
    report(kPlay);
    report(kNothing);
    EXPECT_TRUE(dictation->takeCalls().isEmpty()) << "play changes nothing but the held buttons";
    EXPECT_TRUE(sentReports().empty());

    // Two identical record reports give a single start. The release then stops the take with the
    // key-up flag, and the LED gets blink and then off.
    report(kRecord);
    report(kRecord); // the same buttons again: nothing new is pressed
    EXPECT_EQ(dictation->takeCalls(), QStringList{u"start"_s});
    report(kNothing);
    EXPECT_EQ(dictation->takeCalls(), QStringList{u"stop key-up"_s});
    EXPECT_EQ(sentReports(), (std::vector{kBlinkFast, kLedOff}));
}

TEST_F(HidBlocTest, RecordDuringAHotkeyTakeBlinksWithoutASecondStartAndItsReleaseStopsTheTake) {
    // The hotkey bloc needs the platform API on the plugin's messenger. The settings bloc gets an
    // in-memory store and is drained before the hotkey bloc reads it.
    HotkeyApiPlatform::setInstance(std::make_shared<MethodChannelHotkeyApi>(NativePluginHost::instance().messenger()));
    auto settings = AppSettingsBloc::create(std::make_shared<orvel::testing::MemoryKeyValueStore>());
    drainEvents();
    auto hotkeys = HotkeyBloc::create(settings, dictation); // the default: right Windows key
    createBloc();
    plugInMike();
    // The hotkey works only once the fake hook is installed. Calls made during setup are
    // discarded, so the checks below see only this test's calls.
    ASSERT_TRUE(runUntil([] { return fakeLogContains("hook.install"); }));
    drainEvents();
    dictation->takeCalls();

    talvo_fake_native_key(0x5C, 1);
    drainEvents();
    // The single start comes from the hotkey pressed above, so record adds only the blinking LED
    // report. Releasing record still stops the take, and the hotkey's own release then sends
    // another stop.
    report(kRecord);
    EXPECT_EQ(dictation->takeCalls(), QStringList{u"start"_s});
    EXPECT_EQ(sentReports(), std::vector{kBlinkFast});
    report(kNothing);
    EXPECT_EQ(dictation->takeCalls(), QStringList{u"stop key-up"_s});
    talvo_fake_native_key(0x5C, 0);
    drainEvents();
    EXPECT_EQ(dictation->takeCalls(), QStringList{u"stop key-up"_s}) << "the hotkey's own release";
    hotkeys.reset();
    drainEvents();
    HotkeyApiPlatform::setInstance(nullptr);
}

TEST_F(HidBlocTest, PluggingAndUnpluggingPublishStatusesAndOpenAndCloseTheReportStream) {
    createBloc();
    std::vector<QString> statuses;
    // Keeps every non-empty status in order and skips empty ones, so the list holds just the
    // connect and the disconnect.
    auto statusSub = bloc->connectionStatus().listen([&](const std::optional<HidDeviceConnectionStatus>& s) {
        if (s) statuses.push_back(s->toString());
    });
    EXPECT_FALSE(bloc->connectedSupportedDevice().value());
    plugInMike();
    EXPECT_EQ(bloc->connectedDevices().value(), (QMap<QString, bool>{{u"2321:3100"_s, true}}));
    ASSERT_TRUE(bloc->connectedSupportedDevice().value());
    EXPECT_EQ(bloc->connectedSupportedDevice().value()->name, u"Philips SpeechMike III"_s);

    // Unplugging closes the report stream asynchronously. Waiting for "report.stop" and then
    // draining lets the bloc publish the disconnected status and empty its device maps.
    talvo_fake_native_remove_device(kMikeVendor, kMikeProduct);
    ASSERT_TRUE(runUntil([] { return fakeLogContains("report.stop"); }));
    drainEvents();
    EXPECT_EQ(statuses, (std::vector<QString>{u"HidDeviceConnectionStatus(device: 2321:3100, isConnected: true)"_s,
                                              u"HidDeviceConnectionStatus(device: 2321:3100, isConnected: false)"_s}));
    EXPECT_TRUE(bloc->connectedDevices().value().isEmpty());
    EXPECT_FALSE(bloc->connectedSupportedDevice().value()) << "the tile shows no supported device";

    plugInMike(); // back again: a new stream
    // Plugging in again opens a fresh report stream, so the log holds two starts and the record
    // button works again.
    EXPECT_EQ(count("report.start 2321:3100"), 2);
    report(kRecord);
    EXPECT_EQ(dictation->takeCalls(), QStringList{u"start"_s});
}

TEST_F(HidBlocTest, UnpluggingWhileRecordIsHeldEndsTheTake) {
    createBloc();
    plugInMike();
    report(kRecord);
    EXPECT_EQ(dictation->takeCalls(), QStringList{u"start"_s});
    // Removing the device while record is held ends the take with the key-up flag and clears the
    // held buttons, even though no release report was ever sent.
    talvo_fake_native_remove_device(kMikeVendor, kMikeProduct);
    ASSERT_TRUE(runUntil([] { return fakeLogContains("report.stop"); }));
    drainEvents();
    EXPECT_EQ(dictation->takeCalls(), QStringList{u"stop key-up"_s});
    EXPECT_TRUE(bloc->pressedButtons().value().isEmpty());
}

TEST_F(HidBlocTest, ADevicePresentAtStartIsListenedToOnceAndAKeyboardGetsAnElementStream) {
    // Devices added before the bloc exists are found at startup. The duplicate microphone still
    // gets only one report stream, the keyboard gets an element listener instead of a report
    // stream, and all three additions are listed.
    talvo_fake_native_add_device(kMikeVendor, kMikeProduct);
    talvo_fake_native_add_device(kMikeVendor, kMikeProduct);
    talvo_fake_native_add_device(kKeyboardVendor, kKeyboardProduct);
    createBloc();
    ASSERT_TRUE(runUntil([] { return fakeLogContains("listener.start 1133:50475"); }));
    drainEvents();
    EXPECT_EQ(count("report.start 2321:3100"), 1);
    EXPECT_EQ(count("report.start 1133:50475"), 0);
    EXPECT_EQ(bloc->devices().value().size(), 3);
}

} // namespace
} // namespace talvo
