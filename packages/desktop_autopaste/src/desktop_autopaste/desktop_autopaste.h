#pragma once

#include "plugin_runtime/binary_messenger.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace talvo {

inline constexpr const char* kDesktopAutopasteChannel = "desktop_autopaste";

// Puts text at the text cursor of the focused application, through the native "desktop_autopaste" channel.
// Both answer whether the native side carried it out (an absent result counts as false); failures of the
// channel are thrown.
class DesktopAutopaste {
public:
    // Defaults to the plugin host's messenger.
    DesktopAutopaste();
    explicit DesktopAutopaste(plugin_runtime::BinaryMessenger& messenger);

    // Character by character at the cursor (the legacy mode).
    QCoro::Task<bool> pasteIntoCursor(QString text);
    // Through the clipboard and a paste key stroke; the previous clipboard text comes back afterwards.
    QCoro::Task<bool> pasteIntoCursorViaClipboard(QString text);
    // The focused top-level window as the native side tells windows apart; nothing when it cannot tell
    // (no window system answer, or a native side without the method).
    QCoro::Task<std::optional<qint64>> activeWindow();

private:
    plugin_runtime::BinaryMessenger& messenger;
};

} // namespace talvo
