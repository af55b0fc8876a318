#pragma once

#include <string>

namespace talvo_native_tools {

// "Linux " followed by the kernel release.
std::string linuxPlatformVersion();

} // namespace talvo_native_tools
