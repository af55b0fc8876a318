#pragma once

#include <QtGlobal>

namespace talvo {

// A keyboard key by its 64-bit logical key id (the hotkey tables give names and codes for the ids).
struct LogicalKey {
    qint64 keyId = 0;
    bool operator==(const LogicalKey&) const = default;

    static constexpr qint64 metaRightId = 8589934855LL;
    static LogicalKey metaRight() { return {metaRightId}; }
};

} // namespace talvo
