#pragma once

#include "common/backend.h"

namespace talvo_native_tools::windows {

// A subscription to the process's one low-level keyboard hook. The hook procedure gets no context of its
// own, so a process-wide list names the subscribers; the hook is set with the first and removed with the
// last. Install and uninstall happen on the platform thread, which then also runs the hook procedure.
class WinKeyboardHook : public KeyboardHook {
public:
    ~WinKeyboardHook() override;
    bool install(std::function<void(const KeyStroke&)> onStroke) override;
    void uninstall() override;

    void deliver(const KeyStroke& stroke) { if (onStroke) onStroke(stroke); }

private:
    std::function<void(const KeyStroke&)> onStroke;
};

} // namespace talvo_native_tools::windows
