#include "win_test_support.h"

#include "windows/win_auto_paste.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace talvo_native_tools::testing {
namespace {

using windows::ClipboardPaster;

// Plays the target application: once the dictated text is offered, it waits (longer than the 50 ms an
// old-style restore would have waited), then fetches the text like a paste would.
class LateReader {
public:
    // The sequence number is taken here, before the paste starts, however late the thread gets going.
    explicit LateReader(DWORD delayMs, const std::wstring& replaceWith = L"")
        : before(GetClipboardSequenceNumber()), thread([this, delayMs, replaceWith] { run(delayMs, replaceWith); }) {}
    ~LateReader() { join(); }
    void join() {
        if (thread.joinable()) thread.join();
    }
    std::wstring fetched;
    bool privateMarkSeen = false;

private:
    void run(DWORD delayMs, const std::wstring& replaceWith) {
        const DWORD start = GetTickCount();
        while (GetClipboardSequenceNumber() == before && GetTickCount() - start < 10000) Sleep(2);
        Sleep(delayMs);
        for (int attempt = 0; attempt < 200 && !OpenClipboard(nullptr); ++attempt) Sleep(5);
        privateMarkSeen = IsClipboardFormatAvailable(RegisterClipboardFormatW(L"CanIncludeInClipboardHistory")) &&
                          IsClipboardFormatAvailable(
                              RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing"));
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
                fetched = p;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
        if (!replaceWith.empty()) putClipboardText(replaceWith);
    }
    DWORD before;
    std::thread thread;
};

TEST(WindowsClipboardTest, ALateReaderGetsTheDictationAndTheOldTextReturns) {
    ASSERT_TRUE(putClipboardText(L"old text"));
    ClipboardPaster paster;
    LateReader target(200);
    EXPECT_TRUE(paster.PasteViaClipboard(L"dictated Grüße"));
    target.join();
    EXPECT_EQ(target.fetched, L"dictated Grüße");
    EXPECT_TRUE(target.privateMarkSeen) << "the dictation is kept out of clipboard history and monitors";
    EXPECT_EQ(paster.renderCount(), 1);
    EXPECT_EQ(clipboardText(), std::optional<std::wstring>(L"old text"));
}

TEST(WindowsClipboardTest, WithoutAReaderTheOldTextReturnsAfterTheBoundedWait) {
    ASSERT_TRUE(putClipboardText(L"before"));
    ClipboardPaster paster;
    const DWORD start = GetTickCount();
    EXPECT_TRUE(paster.PasteViaClipboard(L"nobody reads this"));
    const DWORD took = GetTickCount() - start;
    EXPECT_GE(took, ClipboardPaster::kRenderTimeoutMs - 20);
    EXPECT_LT(took, ClipboardPaster::kRenderTimeoutMs + 2000);
    EXPECT_EQ(clipboardText(), std::optional<std::wstring>(L"before"));
}

TEST(WindowsClipboardTest, AClipboardWithoutTextIsEmptyAfterwards) {
    ASSERT_TRUE(putClipboardBitmap());
    ClipboardPaster paster;
    {
        LateReader target(0);
        EXPECT_TRUE(paster.PasteViaClipboard(L"text"));
    }
    EXPECT_EQ(clipboardText(), std::nullopt);
    EXPECT_EQ(clipboardFormatCount(), 0);
}

TEST(WindowsClipboardTest, SomebodyElsesNewClipboardIsKept) {
    ASSERT_TRUE(putClipboardText(L"old"));
    ClipboardPaster paster;
    {
        LateReader target(0, L"copied meanwhile");
        EXPECT_TRUE(paster.PasteViaClipboard(L"dictated"));
    }
    EXPECT_EQ(clipboardText(), std::optional<std::wstring>(L"copied meanwhile"));
}

TEST(WindowsClipboardTest, EmptyTextLeavesTheClipboardAlone) {
    ASSERT_TRUE(putClipboardText(L"keep"));
    const DWORD sequence = GetClipboardSequenceNumber();
    ClipboardPaster paster;
    EXPECT_TRUE(paster.PasteViaClipboard(L""));
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
}

TEST(WindowsClipboardTest, AClipboardHeldOpenElsewhereFailsAtOnce) {
    ASSERT_TRUE(putClipboardText(L"held"));
    std::atomic<bool> opened{false}, release{false};
    std::thread holder([&] {
        if (OpenClipboard(nullptr)) {
            opened = true;
            while (!release) Sleep(2);
            CloseClipboard();
        }
    });
    while (!opened) Sleep(2);
    ClipboardPaster paster;
    const DWORD start = GetTickCount();
    EXPECT_FALSE(paster.PasteViaClipboard(L"x"));
    EXPECT_LT(GetTickCount() - start, 500u);
    release = true;
    holder.join();
    EXPECT_EQ(clipboardText(), std::optional<std::wstring>(L"held"));
}

HANDLE WINAPI refuseTheOffer(UINT format, HANDLE data) {
    if (format == CF_UNICODETEXT && !data)
        return nullptr;
    return SetClipboardData(format, data);
}

HANDLE WINAPI refuseTheRendering(UINT format, HANDLE data) {
    if (format == CF_UNICODETEXT && data)
        return nullptr;
    return SetClipboardData(format, data);
}

// The system can refuse a clipboard write; a paste that could not hand its text over says so, and the
// user's own clipboard text is back either way.
TEST(WindowsClipboardTest, ARefusedClipboardWriteAnswersFalseAndKeepsTheOldText) {
    for (auto write : {&refuseTheOffer, &refuseTheRendering}) {
        SCOPED_TRACE(write == &refuseTheOffer ? "offer refused" : "rendering refused");
        ASSERT_TRUE(putClipboardText(L"old text"));
        ClipboardPaster paster(write);
        {
            LateReader target(0);
            EXPECT_FALSE(paster.PasteViaClipboard(L"never lands"));
        }
        EXPECT_EQ(paster.renderCount(), 0);
        EXPECT_EQ(clipboardText(), std::optional<std::wstring>(L"old text"));
    }
}

TEST(WindowsUtf8Test, ConvertsAndStopsAtTheFirstNul) {
    EXPECT_EQ(windows::Utf8ToWide(""), L"");
    EXPECT_EQ(windows::Utf8ToWide("Grüße €"), L"Grüße €");
    EXPECT_EQ(windows::Utf8ToWide(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(windows::Utf8ToWide("\xF0\x9F\x8E\xA4"), std::wstring(L"\xD83C\xDFA4")) << "a surrogate pair";
}

} // namespace
} // namespace talvo_native_tools::testing
