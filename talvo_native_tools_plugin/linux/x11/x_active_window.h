#pragma once

#include "x11/x_display.h"

#include <cstdint>
#include <string>

namespace talvo_native_tools::linux_x11 {

// The top-level window that has the focus, so that a text is pasted only where the user spoke. A window
// manager names it in the root's _NET_ACTIVE_WINDOW; without one, the window with the input focus is
// climbed up to its top-level ancestor. 0 when none can be told (no X server, focus on the root).
class XActiveWindow {
public:
    explicit XActiveWindow(std::string displayName = {}) : displayName_(std::move(displayName)) {}
    // Called on the platform thread only; the connection is opened on first use.
    std::int64_t query();

private:
    std::string displayName_;
    DisplayPtr display_;
};

} // namespace talvo_native_tools::linux_x11
