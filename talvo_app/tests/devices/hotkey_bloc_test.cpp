// The hotkey bloc with the stored settings, fed by key strokes of the plugin's (scripted) keyboard hook
// through the real plugin library and the "hotkey_api/events" channel.
#include "talvo_app/blocs/hotkey/hotkey_bloc.h"
#include "talvo_app/blocs/hotkey/hotkey_focus_handled.h"
#include "talvo_app/utils/hotkey_parser.h"
#include "talvo_app/utils/logical_keys.h"

#include "fake_plugin.h"
#include "recorded_dictation.h"

#include "hotkey_api/api/hotkey_api_platform.h"
#include "hotkey_api/api/method_channel_hotkey_api.h"
#include "orvel_testing/event_loop.h"
#include "orvel_testing/memory_key_value_store.h"

namespace talvo {
namespace {

using namespace Qt::StringLiterals;

using orvel::testing::await;
using orvel::testing::drainEvents;
using orvel::testing::runUntil;

const LogicalKey ctrlLeft{LogicalKeys::controlLeft}, shiftRight{LogicalKeys::shiftRight}, keyK{0x6B};
const LogicalKey f12{0x10000080CLL}, f13{0x10000080DLL};
// These are the physical-key codes that registered() yields. They are compared as sets, so order
// and duplicates do not matter.
constexpr quint32 kLeftControl = 0x700E0, kRightShift = 0x700E5, kRightMeta = 0x700E7, kK = 0x7000E, kF12 = 0x70045;

class HotkeyBlocTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Order matters here: the plugin is loaded and the platform API points at its messenger
        // before the hotkey bloc exists. The settings bloc is drained first so the bloc starts
        // from the stored default, and the calls made while starting are discarded.
        testing::loadFakePlugin();
        HotkeyApiPlatform::setInstance(std::make_shared<MethodChannelHotkeyApi>(NativePluginHost::instance().messenger()));
        settings = AppSettingsBloc::create(std::make_shared<orvel::testing::MemoryKeyValueStore>());
        drainEvents();
        bloc = HotkeyBloc::create(settings, dictation);
        ASSERT_TRUE(runUntil([] { return testing::fakeLogContains("hook.install"); }));
        drainEvents();
        dictation->takeCalls();
    }
    void TearDown() override {
        // The bloc is released and drained before the platform API is cleared, which reverses the
        // order of SetUp.
        bloc.reset();
        drainEvents();
        HotkeyApiPlatform::setInstance(nullptr);
    }
    void storeHotkeys(QList<LogicalKey> keys) {
        // Copies the current settings with only the hotkeys replaced. Awaiting the update and then
        // draining lets the bloc react to the new record before the caller checks.
        await(settings->updateAppSettingsBuilder([keys](const AppSettings& s) {
            AppSettings next = s;
            next.hotkeys = keys;
            return next;
        }));
        drainEvents();
    }
    QSet<quint32> registered() {
        QSet<quint32> usages;
        // Gives the usages of the controller's current hotkey, or an empty set when it holds none.
        const auto& hotkey = bloc->hotkeyStatusController()->hotkey().value();
        if (hotkey)
            for (const auto& key : hotkey->keys) usages.insert(key.usage);
        return usages;
    }
    static void key(int virtualKey, bool down) {
        // Sends a virtual-key code through the fake plugin's hook and drains, so the bloc has
        // handled it on return.
        talvo_fake_native_key(virtualKey, down ? 1 : 0);
        drainEvents();
    }

    std::shared_ptr<testing::RecordedDictation> dictation = std::make_shared<testing::RecordedDictation>();
    std::shared_ptr<AppSettingsBloc> settings;
    std::shared_ptr<HotkeyBloc> bloc;
};

TEST_F(HotkeyBlocTest, TheStoredDefaultIsHeldWithTheRightWindowsKey) {
    EXPECT_EQ(registered(), QSet<quint32>{kRightMeta});
    key(0x5C, true);
    key(0x5C, false);
    EXPECT_EQ(dictation->takeCalls(), (QStringList{u"start"_s, u"stop key-up"_s}));
}

TEST_F(HotkeyBlocTest, RegistrationTakesThePhysicalKeysOrKeepsThePreviousHotkey) {
    struct Case {
        QList<LogicalKey> keys;
        QSet<quint32> expected; // after registering on top of {left Control, K}
    } cases[] = {
        {{ctrlLeft, keyK}, {kLeftControl, kK}},
        {{keyK, shiftRight}, {kK, kRightShift}},
        {{ctrlLeft, ctrlLeft}, {kLeftControl}},
        {{f12}, {kF12}},
        {{f13}, {kLeftControl, kK}},                                 // F13 has no code in the tables
        {{ctrlLeft, LogicalKey{LogicalKeys::control}}, {kLeftControl, kK}}, // the side-less key has none either
        {{shiftRight, LogicalKey{0x7FFFFFFFFFLL}}, {kLeftControl, kK}},
    };
    for (const auto& c : cases) {
        // Every case starts from {left Control, K}, so a rejected list shows up as that pair being
        // kept. Duplicates collapse, so Control twice gives one usage. A single unmapped key, like
        // the large value next to right Shift, rejects the whole list.
        bloc->registerHotkeys({ctrlLeft, keyK});
        bloc->registerHotkeys(c.keys);
        // parseHotkey only labels a failing case.
        EXPECT_EQ(registered(), c.expected) << parseHotkey(c.keys).toStdString();
    }
}

TEST_F(HotkeyBlocTest, HoldingStartsOneDictationAndAnyReleaseStopsIt) {
    storeHotkeys({ctrlLeft, keyK});
    dictation->takeCalls();
    key(0xA2, true);
    key(0x4A, true); // J is not part of the hotkey
    EXPECT_TRUE(dictation->takeCalls().isEmpty());
    // J held before K does not block the start, and the repeats of K start nothing more. Releasing
    // J stops nothing either, so only one start is recorded up to the check.
    key(0x4B, true);
    for (int i = 0; i < 5; ++i) key(0x4B, true); // held: the plugin reports repeats
    key(0x4A, false);
    EXPECT_EQ(dictation->takeCalls(), QStringList{u"start"_s});
    // Releasing either hotkey key ends the take, and the later release of K then finds nothing to
    // stop.
    key(0xA2, false);
    EXPECT_EQ(dictation->takeCalls(), QStringList{u"stop key-up"_s});
    key(0x4B, false);
    EXPECT_TRUE(dictation->takeCalls().isEmpty());
    key(0x11, true); // generic Control is the left Control key
    key(0x4B, true);
    key(0x4B, false);
    EXPECT_EQ(dictation->takeCalls(), (QStringList{u"start"_s, u"stop key-up"_s}));
    key(0x11, false);
}

TEST_F(HotkeyBlocTest, TheHotkeyStartsNothingWhileANewOneIsBeingChosen) {
    storeHotkeys({ctrlLeft, keyK});
    dictation->takeCalls();
    {
        // While a StandAside object is alive, pressing the hotkey starts no take.
        HotkeyFocusHandled::StandAside choosing;
        key(0xA2, true);
        key(0x4B, true);
        key(0x4B, false);
        key(0xA2, false);
        EXPECT_FALSE(dictation->takeCalls().contains(u"start"_s)); // a release with nothing held stops nothing
    }
    // A dictation already held when the capture opened still stops on its release.
    key(0xA2, true);
    key(0x4B, true);
    {
        // A take already running still ends: the K release inside this scope and the Control
        // release after it together yield exactly one stop.
        HotkeyFocusHandled::StandAside choosing;
        key(0x4B, false);
    }
    key(0xA2, false);
    EXPECT_EQ(dictation->takeCalls(), (QStringList{u"start"_s, u"stop key-up"_s}));
}

TEST_F(HotkeyBlocTest, EverySettingsChangeRegistersAgainAndStopsWithAKeyUp) {
    storeHotkeys({ctrlLeft, keyK});
    EXPECT_EQ(registered(), (QSet<quint32>{kLeftControl, kK}));
    dictation->takeCalls();
    // Changing only the theme still re-registers the hotkey and stops with the key-up flag. An
    // empty list, or one with an unmapped key such as F13, keeps the Control and K hotkey.
    await(settings->updateAppSettingsBuilder([](const AppSettings& s) {
        AppSettings next = s;
        next.themeMode = AppThemeMode::dark;
        return next;
    }));
    drainEvents();
    EXPECT_EQ(dictation->takeCalls(), QStringList{u"stop key-up"_s});

    storeHotkeys({}); // nothing to register: the hotkey stays
    EXPECT_EQ(registered(), (QSet<quint32>{kLeftControl, kK}));
    storeHotkeys({f13});
    EXPECT_EQ(registered(), (QSet<quint32>{kLeftControl, kK}));
}

} // namespace
} // namespace talvo
