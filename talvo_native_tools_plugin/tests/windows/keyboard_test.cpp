#include "win_test_support.h"

#include "common/keyboard_listener.h"
#include "windows/win_auto_paste.h"
#include "windows/win_keyboard_hook.h"

#include <gtest/gtest.h>

namespace talvo_native_tools::testing {
namespace {

using plugin_runtime::EncodableMap;
using plugin_runtime::EncodableValue;

EncodableValue keyEvent(int code, const char* status) { return EncodableMap{{"keyCode", code}, {"status", status}}; }

TEST(WindowsKeyboardTest, ListenerSeesInjectedStrokesInOrderAndSwallowsNone) {
    StrokeRecorder next; // set first, so it runs after ours in the chain
    RecordingSink sink;
    KeyboardListener listener(std::make_unique<windows::WinKeyboardHook>());
    listener.AddKey('A', &sink);
    listener.AddKey('B', &sink);
    listener.AddKey(VK_F5, &sink);
    const std::vector<std::pair<WORD, bool>> strokes = {{'A', true}, {'C', true}, {'A', false}, {'B', true},
                                                        {'C', false}, {VK_F5, true}, {'B', false}, {VK_F5, false}};
    for (auto [vk, down] : strokes) sendKey(vk, down);
    ASSERT_TRUE(pumpUntil([&] { return next.strokes.size() >= strokes.size(); }, 10000));
    pumpFor(50);

    EXPECT_EQ(sink.values, (std::vector<EncodableValue>{keyEvent('A', "down"), keyEvent('A', "up"),
                                                        keyEvent('B', "down"), keyEvent(VK_F5, "down"),
                                                        keyEvent('B', "up"), keyEvent(VK_F5, "up")}));
    ASSERT_EQ(next.strokes.size(), strokes.size()) << "every stroke reaches the next hook";
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        EXPECT_EQ(next.strokes[i].vk, strokes[i].first) << i;
        EXPECT_EQ(next.strokes[i].down, strokes[i].second) << i;
    }

    listener.Clear();
    sendKey('A', true);
    sendKey('A', false);
    pumpUntil([&] { return next.strokes.size() >= strokes.size() + 2; }, 10000);
    EXPECT_EQ(sink.values.size(), 6u) << "nothing after Clear";
}

TEST(WindowsKeyboardTest, TypeTextInjectsTheLineFeedSequenceMarkedAsOurs) {
    StrokeRecorder seen;
    std::vector<KeyStroke> ours;
    windows::WinKeyboardHook hook;
    hook.install([&](const KeyStroke& s) { ours.push_back(s); });

    ASSERT_TRUE(windows::TypeText(L"a\nb"));
    ASSERT_TRUE(pumpUntil([&] { return seen.strokes.size() >= 10; }, 10000));
    pumpFor(50);

    struct Expected {
        bool unicode;
        DWORD vkOrUnit;
        bool down;
    };
    const std::vector<Expected> expected = {{true, 'a', true},        {true, 'a', false},       {false, VK_SHIFT, true},
                                            {false, VK_RETURN, true}, {false, VK_RETURN, false}, {false, VK_SHIFT, false},
                                            {true, '\n', true},       {true, '\n', false},      {true, 'b', true},
                                            {true, 'b', false}};
    ASSERT_EQ(seen.strokes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& s = seen.strokes[i];
        if (expected[i].unicode) {
            EXPECT_EQ(s.vk, DWORD(VK_PACKET)) << i;
            EXPECT_EQ(s.scan, expected[i].vkOrUnit) << i;
        } else if (expected[i].vkOrUnit == VK_SHIFT) {
            EXPECT_TRUE(s.vk == VK_SHIFT || s.vk == VK_LSHIFT) << i << ": " << s.vk;
        } else {
            EXPECT_EQ(s.vk, expected[i].vkOrUnit) << i;
        }
        EXPECT_EQ(s.down, expected[i].down) << i;
        EXPECT_EQ(s.extra, windows::kInjectedByTalvo) << i;
    }
    ASSERT_EQ(ours.size(), expected.size());
    for (const auto& s : ours) EXPECT_TRUE(s.injectedByTalvo);
}

TEST(WindowsKeyboardTest, StrokesOfOtherProgramsAreNotMarked) {
    std::vector<KeyStroke> ours;
    windows::WinKeyboardHook hook;
    hook.install([&](const KeyStroke& s) { ours.push_back(s); });
    sendKey('Q', true);
    sendKey('Q', false);
    ASSERT_TRUE(pumpUntil([&] { return ours.size() >= 2; }, 10000));
    EXPECT_FALSE(ours[0].injectedByTalvo);
    EXPECT_EQ(ours[0].virtualKey, 'Q');
    EXPECT_TRUE(ours[0].down);
    EXPECT_FALSE(ours[1].down);
}

TEST(WindowsKeyboardTest, EmptyTextInjectsNothing) {
    StrokeRecorder seen;
    EXPECT_TRUE(windows::TypeText(L""));
    pumpFor(100);
    EXPECT_TRUE(seen.strokes.empty());
}

} // namespace
} // namespace talvo_native_tools::testing
