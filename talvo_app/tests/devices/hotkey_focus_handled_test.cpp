// Keys typed with XTest into a real window on the X display (real native scan codes): the hotkey works
// while our window has the focus, only its held combination is kept from the focused control, and the
// hotkey capture sees every key.
#include "talvo_app/blocs/hotkey/hotkey_bloc.h"
#include "talvo_app/blocs/hotkey/hotkey_focus_handled.h"
#include "talvo_app/pages/settings/change_hotkeys_modal.h"
#include "talvo_app/utils/hotkey_parser.h"
#include "talvo_app/utils/logical_keys.h"

#include "fake_plugin.h"
#include "recorded_dictation.h"

#include "hotkey_api/api/hotkey_api_platform.h"
#include "hotkey_api/api/method_channel_hotkey_api.h"
#include "orvel_testing/event_loop.h"
#include "orvel_testing/memory_key_value_store.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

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
constexpr unsigned kControlLeft = 37, kK = 45, kJ = 44, kL = 46;

using Strokes = std::vector<std::pair<unsigned, bool>>;

// Writes down the key events that reach it as "+code" / "-code" (native scan codes).
class KeyLog : public QWidget {
public:
    KeyLog() { setFocusPolicy(Qt::StrongFocus); }
    QStringList seen;

protected:
    void keyPressEvent(QKeyEvent* event) override { record(u"+"_s, event); }
    void keyReleaseEvent(QKeyEvent* event) override { record(u"-"_s, event); }

private:
    void record(const QString& sign, QKeyEvent* event) {
        if (!event->isAutoRepeat())
            seen << sign + QString::number(event->nativeScanCode());
    }
};

class HotkeyFocusHandledTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        keyboard = XOpenDisplay(nullptr);
        ASSERT_NE(keyboard, nullptr);
        testing::loadFakePlugin();
        HotkeyApiPlatform::setInstance(std::make_shared<MethodChannelHotkeyApi>(NativePluginHost::instance().messenger()));
        settings = AppSettingsBloc::create(std::make_shared<orvel::testing::MemoryKeyValueStore>());
        drainEvents();
        bloc = HotkeyBloc::create(settings, dictation);
        await(settings->updateAppSettingsBuilder([](const AppSettings& s) {
            AppSettings next = s;
            next.hotkeys = {LogicalKey{LogicalKeys::controlLeft}, LogicalKey{0x6B}};
            return next;
        }));
    }
    void TearDown() override {
        window.reset();
        drainEvents();
        HotkeyApiPlatform::setInstance(nullptr);
        if (keyboard) XCloseDisplay(keyboard);
    }
    void showFocused(std::shared_ptr<HotkeyStatusController> controller, QWidget* focused) {
        window = std::make_unique<HotkeyFocusHandled>(std::move(controller), focused);
        window->resize(320, 200);
        window->show();
        window->activateWindow();
        focused->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(runUntil([&] { return focused->hasFocus(); }));
        drainEvents();
        dictation->takeCalls();
    }
    void strokes(const Strokes& keys) {
        for (auto [code, down] : keys) {
            XTestFakeKeyEvent(keyboard, code, down, CurrentTime);
            XSync(keyboard, False);
        }
    }
    // Types the strokes, then L as a marker, and answers what reached the log before the marker.
    QStringList typedIntoLog(KeyLog* log, const Strokes& keys) {
        log->seen.clear();
        strokes(keys);
        strokes({{kL, true}, {kL, false}});
        const QString marker = u"-%1"_s.arg(kL);
        EXPECT_TRUE(runUntil([&] { return log->seen.contains(marker); }))
            << log->seen.join(u' ').toStdString();
        drainEvents();
        QStringList seen = log->seen;
        seen.removeAll(u"+%1"_s.arg(kL));
        seen.removeAll(marker);
        return seen;
    }

    Display* keyboard = nullptr;
    std::shared_ptr<testing::RecordedDictation> dictation = std::make_shared<testing::RecordedDictation>();
    std::shared_ptr<AppSettingsBloc> settings;
    std::shared_ptr<HotkeyBloc> bloc;
    std::unique_ptr<HotkeyFocusHandled> window;
};

QString down(unsigned code) {
    return u"+%1"_s.arg(code);
}
QString up(unsigned code) {
    return u"-%1"_s.arg(code);
}

TEST_F(HotkeyFocusHandledTest, OnlyTheKeysOfTheHeldHotkeyAreKeptFromTheFocusedControl) {
    auto* log = new KeyLog;
    showFocused(bloc->hotkeyStatusController(), log);
    const QStringList startStop{u"start"_s, u"stop key-up"_s};
    const struct {
        const char* name;
        Strokes keys;
        QStringList reaching;
        QStringList dictation;
    } cases[] = {
        {"Ctrl then K: K and its release complete the hotkey",
         {{kControlLeft, true}, {kK, true}, {kK, false}, {kControlLeft, false}},
         {down(kControlLeft), up(kControlLeft)},
         startStop},
        {"K alone types", {{kK, true}, {kK, false}}, {down(kK), up(kK)}, {}},
        {"K then Ctrl: Ctrl completes it",
         {{kK, true}, {kControlLeft, true}, {kControlLeft, false}, {kK, false}},
         {down(kK), up(kK)},
         startStop},
        {"Ctrl+J is no part of it",
         {{kControlLeft, true}, {kJ, true}, {kJ, false}, {kControlLeft, false}},
         {down(kControlLeft), down(kJ), up(kJ), up(kControlLeft)},
         {}},
        {"J alone types", {{kJ, true}, {kJ, false}}, {down(kJ), up(kJ)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(typedIntoLog(log, c.keys), c.reaching);
        EXPECT_EQ(dictation->takeCalls(), c.dictation);
    }
}

TEST_F(HotkeyFocusHandledTest, TheLettersOfTheHotkeyCanBeTypedIntoAField) {
    auto* field = new QLineEdit;
    showFocused(bloc->hotkeyStatusController(), field);
    strokes({{kK, true},
             {kK, false},
             {kJ, true},
             {kJ, false},
             {kControlLeft, true},
             {kK, true},
             {kK, false},
             {kControlLeft, false},
             {kK, true},
             {kK, false}});
    ASSERT_TRUE(runUntil([&] { return field->text().size() == 3; })) << field->text().toStdString();
    EXPECT_EQ(field->text(), u"kjk"_s);
    EXPECT_TRUE(runUntil([&] { return dictation->calls.size() == 2; }));
    EXPECT_EQ(dictation->takeCalls(), QStringList({u"start"_s, u"stop key-up"_s}));
}

TEST_F(HotkeyFocusHandledTest, TheCaptureAreaSeesEveryKeyEvenThoseOfTheCurrentHotkey) {
    auto setup = SetupHotkeysListenerBloc::create(settings->appSettings().value()->hotkeys);
    setup->startListening();
    auto* area = new HotkeyInputArea(setup);
    showFocused(bloc->hotkeyStatusController(), area);
    const struct {
        Strokes keys;
        QString shown;
    } cases[] = {
        {{{kControlLeft, true}, {kJ, true}, {kJ, false}, {kControlLeft, false}}, u"Ctrl (Links) + J"_s},
        {{{kControlLeft, true}, {kK, true}, {kK, false}, {kControlLeft, false}}, u"Ctrl (Links) + K"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        strokes(c.keys);
        EXPECT_TRUE(runUntil([&] { return parseHotkey(setup->selectedHotkeys().value()) == c.shown; }))
            << parseHotkey(setup->selectedHotkeys().value()).toStdString();
    }
    EXPECT_EQ(dictation->takeCalls(), QStringList())
        << "no take starts from the window while a hotkey is captured";

    // Without the capture the hotkey works again.
    window.reset();
    drainEvents();
    auto* log = new KeyLog;
    showFocused(bloc->hotkeyStatusController(), log);
    strokes({{kControlLeft, true}, {kK, true}, {kK, false}, {kControlLeft, false}});
    EXPECT_TRUE(runUntil([&] { return dictation->calls.size() == 2; }));
    EXPECT_EQ(dictation->takeCalls(), QStringList({u"start"_s, u"stop key-up"_s}));
}

TEST_F(HotkeyFocusHandledTest, WithoutAHotkeyTypingReachesTheField) {
    auto controller = HotkeyStatusController::create();
    auto* field = new QLineEdit;
    showFocused(controller, field);
    strokes({{kK, true}, {kK, false}, {kJ, true}, {kJ, false}});
    ASSERT_TRUE(runUntil([&] { return field->text().size() == 2; }));
    EXPECT_EQ(field->text(), u"kj"_s);
}

} // namespace
} // namespace talvo
