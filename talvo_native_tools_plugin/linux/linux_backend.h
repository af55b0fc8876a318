#pragma once

#include "common/backend.h"

#include <filesystem>

namespace talvo_native_tools {

struct LinuxBackendRoots {
    std::string displayName;                               // empty: $DISPLAY
    std::filesystem::path hidrawSysfs = "/sys/class/hidraw";
    std::filesystem::path deviceRoot = "/dev";
};

// X11 (keys, typing, clipboard) and hidraw (devices). Wayland sessions are not served: global keys and
// injection there need portals.
std::shared_ptr<PlatformBackend> createLinuxBackend(TaskPoster postTask, LinuxBackendRoots roots = {});

} // namespace talvo_native_tools
