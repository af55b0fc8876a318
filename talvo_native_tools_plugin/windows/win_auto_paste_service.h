#pragma once

#include "common/backend.h"
#include "paste_thread.h"

namespace talvo_native_tools::windows {

// Typing and clipboard pastes on the paste thread, answered on the platform thread.
class WinAutoPaste : public AutoPaste {
public:
    explicit WinAutoPaste(TaskPoster post) : post(std::move(post)) {}

    void typeText(std::string utf8, PasteDone done) override {
        thread.post([utf8 = std::move(utf8), done = answerOnPlatformThread(post, std::move(done))](
                        ClipboardPaster&) { done(TypeText(Utf8ToWide(utf8))); });
    }
    void pasteViaClipboard(std::string utf8, PasteDone done) override {
        thread.post([utf8 = std::move(utf8), done = answerOnPlatformThread(post, std::move(done))](
                        ClipboardPaster& paster) { done(paster.PasteViaClipboard(Utf8ToWide(utf8))); });
    }

private:
    TaskPoster post;
    PasteThread thread;
};

} // namespace talvo_native_tools::windows
