#pragma once

#include <string>

namespace talvo_native_tools {

// One line on standard error; the plugin has no logger of the application's to call.
void logLine(const std::string& line);

} // namespace talvo_native_tools
