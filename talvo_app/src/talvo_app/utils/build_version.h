#pragma once

namespace talvo {

// Gives the application the version and build number it was built with (CMake's project version and
// build number), where the settings screen and the licence page read them.
void applyBuildVersion();

} // namespace talvo
