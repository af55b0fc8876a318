// Keys typed with XTest into a real window on the X display: the hotkey works while our window has the
// focus, and its keys never reach the focused text field.
#include "talvo_app/blocs/hotkey/hotkey_bloc.h"
#include "talvo_app/blocs/hotkey/hotkey_focus_handled.h"
#include "talvo_app/utils/logical_keys.h"

#include "fake_plugin.h"
#include "recorded_dictation.h"

#include "hotkey_api/api/hotkey_api_platform.h"
#include "hotkey_api/api/method_channel_hotkey_api.h"
#include "orvel_testing/event_loop.h"
#include "orvel_testing/memory_key_value_store.h"

#include <QLineEdit>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace talvo {
namespace {

using namespace Qt::StringLiterals;

using orvel::testing::await;
using orvel::testing::drainEvents;
using orvel::testing::runUntil;

// X keycodes (evdev + 8).
constexpr unsigned kControlLeft = 37, kK = 45, kJ = 44;

class HotkeyFocusHandledTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test is skipped without an X display. The connection opened here is used only to
        // inject key events with XTest.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        keyboard = XOpenDisplay(nullptr);
        ASSERT_NE(keyboard, nullptr);
        testing::loadFakePlugin();
        HotkeyApiPlatform::setInstance(std::make_shared<MethodChannelHotkeyApi>(NativePluginHost::instance().messenger()));
    }
    void TearDown() override {
        // The window is released first, and the display is closed only if SetUp got far enough to
        // open it.
        window.reset();
        drainEvents();
        HotkeyApiPlatform::setInstance(nullptr);
        if (keyboard) XCloseDisplay(keyboard);
    }
    // Waits until the window is active and the field has focus, because injected key events go to
    // whichever window the X server has focused.
    void showFocusedField(std::shared_ptr<HotkeyStatusController> controller) {
        field = new QLineEdit;
        window = std::make_unique<HotkeyFocusHandled>(std::move(controller), field);
        window->resize(300, 80);
        window->show();
        window->activateWindow();
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(runUntil([&] { return field->hasFocus(); }));
    }
    void strokes(std::initializer_list<std::pair<unsigned, bool>> keys) {
        // XSync after each event makes the server handle it before the next one, which keeps the
        // order of presses and releases; CurrentTime sends the event without delay.
        for (auto [code, down] : keys) {
            XTestFakeKeyEvent(keyboard, code, down, CurrentTime);
            XSync(keyboard, False);
        }
    }

    Display* keyboard = nullptr;
    std::unique_ptr<HotkeyFocusHandled> window;
    QLineEdit* field = nullptr;
};

TEST_F(HotkeyFocusHandledTest, TheHotkeyDictatesInOurWindowAndItsKeysDoNotReachTheField) {
    auto dictation = std::make_shared<testing::RecordedDictation>();
    auto settings = AppSettingsBloc::create(std::make_shared<orvel::testing::MemoryKeyValueStore>());
    drainEvents();
    auto bloc = HotkeyBloc::create(settings, dictation);
    await(settings->updateAppSettingsBuilder([](const AppSettings& s) {
        AppSettings next = s;
        next.hotkeys = {LogicalKey{LogicalKeys::controlLeft}, LogicalKey{0x6B}};
        return next;
    }));
    showFocusedField(bloc->hotkeyStatusController());
    drainEvents();
    dictation->takeCalls();

    strokes({{kControlLeft, true}, {kK, true}});
    // XTest events reach the app asynchronously through the X server, so each effect is waited for
    // instead of checked at once.
    ASSERT_TRUE(runUntil([&] { return dictation->calls == QStringList{u"start"_s}; }));
    strokes({{kK, false}, {kControlLeft, false}});
    ASSERT_TRUE(runUntil([&] { return dictation->calls == QStringList({u"start"_s, u"stop key-up"_s}); }));
    // K is typed alone after J. The field must end up holding only "j" and the dictation calls
    // must stay as they were, so K is kept from the field without starting a take.
    strokes({{kJ, true}, {kJ, false}, {kK, true}, {kK, false}});
    ASSERT_TRUE(runUntil([&] { return !field->text().isEmpty(); }));
    // Draining after the first character appears lets the later K stroke be handled too, before
    // the text is compared.
    drainEvents();
    EXPECT_EQ(field->text(), u"j"_s) << "K belongs to the hotkey; J goes to the field";
    EXPECT_EQ(dictation->calls, QStringList({u"start"_s, u"stop key-up"_s}));
}

TEST_F(HotkeyFocusHandledTest, WithoutAHotkeyTypingReachesTheField) {
    // A controller with no hotkey lets both letters through, in the order they were typed.
    auto controller = HotkeyStatusController::create();
    showFocusedField(controller);
    strokes({{kK, true}, {kK, false}, {kJ, true}, {kJ, false}});
    ASSERT_TRUE(runUntil([&] { return field->text().size() == 2; }));
    EXPECT_EQ(field->text(), u"kj"_s);
}

} // namespace
} // namespace talvo
