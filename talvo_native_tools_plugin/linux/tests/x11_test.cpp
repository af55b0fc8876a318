#include "orvel_testing/event_loop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "common/desktop_services_plugin.h"
#include "linux_backend.h"
#include "plugin_host.h"
#include "tk_field.h"
#include "x11/x_auto_paste.h"
#include "x11/x_raw_key_listener.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>


#include <atomic>
#include <future>
#include <mutex>
#include <thread>

using namespace talvo_native_tools::linux_x11;
using namespace std::chrono_literals;

namespace {

constexpr int kEvdevOffset = 8;
constexpr int kRightControl = 97, kLeftControl = 29, kKeyK = 37, kCapsLock = 58;

// The test's own connection, standing in for a user at the keyboard.
class Keyboard {
public:
    Keyboard() : display(XOpenDisplay(nullptr)) {}
    ~Keyboard() {
        if (display) XCloseDisplay(display);
    }
    void key(int evdev, bool down) {
        XTestFakeKeyEvent(display, evdev + kEvdevOffset, down, CurrentTime);
        XSync(display, False);
    }
    void tap(int evdev) {
        key(evdev, true);
        key(evdev, false);
    }
    // Every keycode's symbols as the server has them now.
    std::vector<KeySym> keymap() {
        int minCode = 0, maxCode = 0, perCode = 0;
        XDisplayKeycodes(display, &minCode, &maxCode);
        KeySym* map =
            XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
        std::vector<KeySym> symbols(map, map + (maxCode - minCode + 1) * perCode);
        XFree(map);
        return symbols;
    }
    bool capsLock() {
        XkbStateRec state;
        XkbGetState(display, XkbUseCoreKbd, &state);
        return state.locked_mods & LockMask;
    }
    Display* display;
};

template <typename Widget>
std::unique_ptr<Widget> focusedField() {
    auto field = std::make_unique<Widget>();
    field->resize(400, 200);
    field->show();
    field->activateWindow();
    field->setFocus();
    EXPECT_TRUE(QTest::qWaitForWindowActive(field.get()));
    EXPECT_TRUE(orvel::testing::runUntil([&] { return field->hasFocus(); }));
    return field;
}

// Injection blocks its caller while the focused window (here: in this very process) must keep running its
// event loop, so the call runs on a thread of its own.
bool runBlocking(std::function<bool()> call) {
    auto result = std::async(std::launch::async, std::move(call));
    EXPECT_TRUE(orvel::testing::runUntil([&] { return result.wait_for(0ms) == std::future_status::ready; }, 20s));
    orvel::testing::runUntil([] { return false; }, 100ms); // let the last key events arrive
    return result.get();
}


} // namespace

class X11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!keyboard.display) GTEST_SKIP() << "no X display";
    }
    Keyboard keyboard;
};

TEST_F(X11Test, RawListenerReportsRegisteredStrokesWithWindowsCodesAndSwallowsNothing) {
    auto field = focusedField<QLineEdit>();
    std::mutex mutex;
    std::vector<std::pair<int, bool>> events;
    XRawKeyListener listener;
    ASSERT_TRUE(listener.start([&](const RawKeyEvent& e) {
        std::lock_guard lock(mutex);
        events.emplace_back(e.virtualKey, e.down);
    }));
    keyboard.tap(kRightControl);
    keyboard.key(kKeyK, true);
    keyboard.key(kKeyK, false);
    keyboard.key(kKeyK, false); // a repeated release is not a second "up"
    auto count = [&] {
        std::lock_guard lock(mutex);
        return events.size();
    };
    ASSERT_TRUE(orvel::testing::runUntil([&] { return count() >= 4 && field->text() == QStringLiteral("k"); }));
    orvel::testing::runUntil([] { return false; }, 100ms);
    listener.stop();
    EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{0xA3, true}, {0xA3, false}, {0x4B, true}, {0x4B, false}}));
    EXPECT_EQ(field->text(), QStringLiteral("k"));

    keyboard.tap(kKeyK);
    orvel::testing::runUntil([] { return false; }, 100ms);
    EXPECT_EQ(count(), 4u);
}

// More different characters outside the keymap than the spare keycodes hold at once, each used again
// after the keycodes were mapped to others in between.
std::string manyCharactersOutsideTheKeymap() {
    QString text;
    for (int round = 0; round < 2; ++round) {
        for (char32_t c = 0x4E00; c < 0x4E00 + 90; ++c) {
            text += QString::fromUcs4(&c, 1);
            if (c % 7 == 0) text += QStringLiteral(" ab\u00e9");
        }
    }
    return text.toStdString();
}

struct TypingCase {
    const char* language;
    std::string utf8;
};

const std::vector<TypingCase>& typingCases() {
    static const std::vector<TypingCase> cases{
        {"German", "Grüße aus Köln: Äpfel, Öl, Übermaß und Straße.\nZweite Zeile."},
        {"French", "Où est l'élève? Ça a été très apprécié, même par les maîtres naïfs; cœur, Œuvre."},
        {"Polish", "Zażółć gęślą jaźń. ŻÓŁĆ GĘŚLĄ JAŹŃ. Łódź, źródło, ćma."},
        {"Greek", "Η γρήγορη καφέ αλεπού πηδά πάνω από το τεμπέλικο σκυλί. ΑΒΓΔ ΩΨ άέήίόύώ ϊϋΐΰ ς."},
        {"CJK", "今天下午三点开会。明日の朝、報告書を送ってください。회의록을 공유 폴더에 넣어 주세요."},
        {"mixed languages", "Grüße aus 東京: Ωμέγα, żółw, ça va? 회의는 ½ h — 明日の朝 9 € zahlen."},
        {"more than the spare keycodes hold", manyCharactersOutsideTheKeymap()},
    };
    return cases;
}

TEST_F(X11Test, TypesEachLanguageExactlyIntoAQtFieldAndLeavesTheKeymapAsItWas) {
    auto field = focusedField<QPlainTextEdit>();
    const std::vector<KeySym> keymapBefore = keyboard.keymap();
    XAutoPaste paste;
    for (const TypingCase& typing : typingCases()) {
        field->clear();
        EXPECT_TRUE(runBlocking([&] { return paste.typeText(typing.utf8); })) << typing.language;
        EXPECT_EQ(field->toPlainText().toStdString(), typing.utf8) << typing.language;
    }
    EXPECT_EQ(keyboard.keymap(), keymapBefore);
}

TEST_F(X11Test, TypesEachLanguageExactlyIntoATkField) {
    TkField field;
    ASSERT_TRUE(field.ready) << "wish did not start";
    XAutoPaste paste;
    for (const TypingCase& typing : typingCases()) {
        ASSERT_EQ(field.clear(), QString());
        EXPECT_TRUE(paste.typeText(typing.utf8)) << typing.language;
        const QString expected = QString::fromStdString(typing.utf8);
        QString typed;
        EXPECT_TRUE(orvel::testing::runUntil([&] { return (typed = field.text()) == expected; }, 10s))
            << typing.language << ": " << typed.toStdString();
    }
}

TEST_F(X11Test, TypingTurnsCapsLockOffAndRestoresIt) {
    auto field = focusedField<QLineEdit>();
    keyboard.tap(kCapsLock);
    ASSERT_TRUE(keyboard.capsLock());
    XAutoPaste paste;
    EXPECT_TRUE(runBlocking([&] { return paste.typeText("Mixed Case ü"); }));
    EXPECT_EQ(field->text(), QStringLiteral("Mixed Case \u00fc"));
    EXPECT_TRUE(keyboard.capsLock());
    keyboard.tap(kCapsLock);
}

TEST_F(X11Test, LineFeedBecomesShiftReturn) {
    auto field = focusedField<QPlainTextEdit>();
    XAutoPaste paste;
    EXPECT_TRUE(runBlocking([&] { return paste.typeText("one\ntwo\r\nthree"); }));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("one\ntwo\nthree"));
}

TEST_F(X11Test, WaitsForAHeldModifierBeforeTyping) {
    auto field = focusedField<QLineEdit>();
    XAutoPaste paste;
    keyboard.key(kLeftControl, true);
    auto result = std::async(std::launch::async, [&] { return paste.typeText("abc"); });
    orvel::testing::runUntil([] { return false; }, 300ms);
    EXPECT_EQ(field->text(), QString()); // nothing typed while Control is down
    keyboard.key(kLeftControl, false);
    EXPECT_TRUE(orvel::testing::runUntil([&] { return field->text() == QStringLiteral("abc"); }));
    EXPECT_TRUE(result.get());
}

TEST_F(X11Test, RefusesWhileAModifierStaysHeld) {
    auto field = focusedField<QLineEdit>();
    XAutoPaste paste;
    keyboard.key(kLeftControl, true);
    EXPECT_FALSE(runBlocking([&] { return paste.typeText("abc"); }));
    keyboard.key(kLeftControl, false);
    EXPECT_EQ(field->text(), QString());
}

TEST_F(X11Test, ClipboardPathPastesAndPutsThePreviousTextBack) {
    auto field = focusedField<QLineEdit>();
    QApplication::clipboard()->setText(QStringLiteral("previous text"));
    XAutoPaste paste;
    const std::string utf8 = "Grüße, 世界! a";
    EXPECT_TRUE(runBlocking([&] { return paste.pasteViaClipboard(utf8); }));
    EXPECT_EQ(field->text(), QString::fromUtf8(utf8.c_str()));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("previous text"));
}

// The application's own fields (transcript editor, feedback) are served by the thread that also serves the
// plugin's channels; this test's thread plays both parts, as the application's does.
TEST_F(X11Test, PastingIntoAFieldOfTheChannelsOwnThreadGetsTheNewTextAndThePreviousTextComesBack) {
    using talvo_native_tools::DesktopServicesPlugin;
    using talvo_native_tools::testing::PluginHost;
    struct Case {
        const char* method;
        const char* text;
    };
    for (const Case c :
         {Case{"pasteIntoCursorViaClipboard", "Grüße aus dem Diktat"}, Case{"pasteIntoCursor", "typed"}}) {
        SCOPED_TRACE(c.method);
        auto field = focusedField<QLineEdit>();
        QApplication::clipboard()->setText(QStringLiteral("previous text"));
        orvel::testing::drainEvents();
        PluginHost host;
        DesktopServicesPlugin::RegisterWithRegistrar(
            std::make_unique<plugin_runtime::PluginRegistrar>(host.registrar.handle()),
            talvo_native_tools::createLinuxBackend(
                plugin_runtime::PluginRegistrar(host.registrar.handle()).taskPoster()));
        host.whileWaiting = [] { orvel::testing::runUntil([] { return false; }, 2ms); };
        const auto reply = host.call(talvo_native_tools::kDesktopAutopasteChannel, c.method,
                                     plugin_runtime::EncodableMap{{"text", c.text}});
        EXPECT_EQ(reply.value, plugin_runtime::EncodableValue(true));
        EXPECT_TRUE(orvel::testing::runUntil([&] { return field->text() == QString::fromUtf8(c.text); }, 2s))
            << field->text().toStdString();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("previous text"));
        host.registrar.destroyPlugins();
    }
}

TEST_F(X11Test, EmptyTextIsDoneWithoutTouchingAnything) {
    auto field = focusedField<QLineEdit>();
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    XAutoPaste paste;
    EXPECT_TRUE(runBlocking([&] { return paste.typeText("") && paste.pasteViaClipboard(""); }));
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

namespace {
// A program that takes its time: on Ctrl+V it waits before it asks the clipboard for the text.
class SlowTarget {
public:
    explicit SlowTarget(std::chrono::milliseconds delay) : delay(delay) {
        display = XOpenDisplay(nullptr);
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
        XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
        XMapWindow(display, window);
        XEvent event;
        do XNextEvent(display, &event);
        while (event.type != MapNotify);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        thread = std::thread([this] { run(); });
    }
    ~SlowTarget() {
        thread.join();
        XCloseDisplay(display);
    }
    std::atomic<bool> done{false};
    std::string pasted;

private:
    void run() {
        const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        const Atom property = XInternAtom(display, "SLOW_TARGET", False);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!XPending(display)) {
                std::this_thread::sleep_for(5ms);
                continue;
            }
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress && (event.xkey.state & ControlMask) &&
                XLookupKeysym(&event.xkey, 0) == XK_v) {
                std::this_thread::sleep_for(delay);
                XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
                XFlush(display);
            } else if (event.type == SelectionNotify && event.xselection.property != None) {
                Atom type;
                int format;
                unsigned long count, after;
                unsigned char* data = nullptr;
                XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                                   &after, &data);
                pasted.assign(reinterpret_cast<char*>(data), count);
                XFree(data);
                done = true;
                return;
            }
        }
    }
    std::chrono::milliseconds delay;
    Display* display;
    Window window;
    std::thread thread;
};
} // namespace

TEST_F(X11Test, SlowTargetStillGetsTheNewTextAndThePreviousTextComesBackAfterwards) {
    QApplication::clipboard()->setText(QStringLiteral("previous text"));
    orvel::testing::drainEvents();
    // The owner must outlive the check: X keeps no clipboard contents of its own.
    XAutoPaste paste;
    {
        // Restoring the old text before this target asks would paste the old text.
        SlowTarget target(400ms);
        EXPECT_TRUE(runBlocking([&] { return paste.pasteViaClipboard("dictated text"); }));
        EXPECT_TRUE(orvel::testing::runUntil([&] { return target.done.load(); }));
        EXPECT_EQ(target.pasted, "dictated text");
    }
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("previous text"));
}

TEST_F(X11Test, ARequestorThatVanishesBeforeTheAnswerDoesNotEndTheProcess) {
    auto field = focusedField<QLineEdit>();
    QApplication::clipboard()->setText(QStringLiteral("previous text"));
    XAutoPaste paste;
    ASSERT_TRUE(runBlocking([&] { return paste.pasteViaClipboard("first"); }));
    // Our owner holds "previous text" now. Ask for it and destroy the window before the answer lands.
    Display* display = keyboard.display;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, "UTF8_STRING", False),
                      XInternAtom(display, "VANISHING", False), window, CurrentTime);
    XDestroyWindow(display, window);
    XSync(display, False);
    orvel::testing::runUntil([] { return false; }, 200ms);
    // Still alive and still serving.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("previous text"));
    EXPECT_TRUE(runBlocking([&] { return paste.pasteViaClipboard(" second"); }));
    EXPECT_EQ(field->text(), QStringLiteral("first second"));
}

TEST(X11Unavailable, NoServerMeansFalseAndNoEventsNeverACrash) {
    XAutoPaste paste(":987");
    EXPECT_FALSE(paste.typeText("abc"));
    EXPECT_FALSE(paste.pasteViaClipboard("abc"));
    XRawKeyListener listener(":987");
    EXPECT_FALSE(listener.start([](const RawKeyEvent&) {}));
}

TEST(Utf8Decoding, StopsAtNulAndReplacesInvalidBytes) {
    EXPECT_EQ(decodeUtf8("a\xC3\xBC\xE4\xB8\x96"), U"a\u00fc\u4e16");
    EXPECT_EQ(decodeUtf8(std::string_view("ab\0cd", 5)), U"ab");
    EXPECT_EQ(decodeUtf8("a\xFF" "b"), U"a\uFFFDb");
    EXPECT_EQ(decodeUtf8("\xF0\x9F\x98\x80"), U"\U0001F600");
}
