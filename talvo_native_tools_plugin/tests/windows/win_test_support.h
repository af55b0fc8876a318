#pragma once

#include "windows/win_headers.h"

#include "plugin_runtime/event_channel.h"
#include "plugin_runtime/host_registrar.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace talvo_native_tools::testing {

// Runs this thread's message loop (hooks and window procedures need it) and the host's posted tasks.
void pumpFor(DWORD milliseconds, plugin_runtime::HostRegistrar* host = nullptr);
bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs, plugin_runtime::HostRegistrar* host = nullptr);

struct RecordingSink : plugin_runtime::EventSink {
    std::vector<plugin_runtime::EncodableValue> values;
    void success(const plugin_runtime::EncodableValue& event) override { values.push_back(event); }
    void error(const std::string&, const std::string&, const plugin_runtime::EncodableValue&) override {}
    void endOfStream() override {}
};

// A low-level hook of the test's own, to see what reaches the next hook in the chain.
struct SeenStroke {
    DWORD vk;
    DWORD scan;
    bool down;
    ULONG_PTR extra;
};
class StrokeRecorder {
public:
    StrokeRecorder();
    ~StrokeRecorder();
    std::vector<SeenStroke> strokes;
};

void sendKey(WORD vk, bool down);

// A top-level window of this thread with one edit control, standing in for a field of the application.
class OwnField {
public:
    OwnField();
    ~OwnField();
    OwnField(const OwnField&) = delete;
    OwnField& operator=(const OwnField&) = delete;
    // Brings the window to the front and gives the edit control the keyboard focus.
    bool focus();
    std::wstring text() const;

private:
    HWND frame = nullptr;
    HWND edit = nullptr;
};

bool putClipboardText(const std::wstring& text);
bool putClipboardBitmap();
std::optional<std::wstring> clipboardText();
int clipboardFormatCount();

} // namespace talvo_native_tools::testing
