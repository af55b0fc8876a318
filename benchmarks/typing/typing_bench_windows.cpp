// Typing through SendInput's Unicode key strokes into a focused Win32 edit control (run under Wine on this
// machine): characters per second for each sample text, from the call until the control holds the whole
// text, beside plain ASCII typed in the same run. A sample that does not arrive exactly is reported as such.
#include "typing_samples.h"

#include "windows/win_auto_paste.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>

using namespace talvo::bench;
using namespace std::chrono_literals;
namespace windows = talvo_native_tools::windows;

namespace {

std::wstring editText(HWND edit) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

void pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    HWND edit =
        CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 0,
                        0, 600, 400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!edit) {
        std::fprintf(stderr, "typing_bench_windows: no window (is there a display?)\n");
        return 1;
    }
    SetForegroundWindow(edit);
    SetFocus(edit);
    const auto focusDeadline = std::chrono::steady_clock::now() + 5s;
    while (GetFocus() != edit && std::chrono::steady_clock::now() < focusDeadline) {
        pumpMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    if (GetFocus() != edit) {
        std::fprintf(stderr, "typing_bench_windows: the edit control did not get the focus\n");
        return 1;
    }
    double asciiRate = 0;
    std::printf("%-20s %8s %12s %10s %8s\n", "text", "chars", "chars/s", "x ASCII", "exact");
    for (const TypingSample& sample : typingSamples()) {
        const std::wstring expected = windows::Utf8ToWide(sample.utf8);
        double best = 0;
        bool exact = true;
        for (int round = 0; round < rounds; ++round) {
            SetWindowTextW(edit, L"");
            const auto start = std::chrono::steady_clock::now();
            auto typed = std::async(std::launch::async, [&] { return windows::TypeText(expected); });
            // The control belongs to this thread: its messages are handled here while the other one types.
            while (typed.wait_for(0ms) != std::future_status::ready ||
                   static_cast<std::size_t>(GetWindowTextLengthW(edit)) < expected.size()) {
                pumpMessages();
                if (std::chrono::steady_clock::now() - start > 60s)
                    break;
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
            }
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            exact = exact && typed.get() && editText(edit) == expected;
            best = std::max(best, static_cast<double>(expected.size()) / seconds);
        }
        if (asciiRate == 0)
            asciiRate = best;
        std::printf("%-20s %8zu %12.0f %9.2fx %8s\n", sample.language, expected.size(), best,
                    best / asciiRate, exact ? "yes" : "NO");
        std::fflush(stdout);
    }
    DestroyWindow(edit);
    return 0;
}
