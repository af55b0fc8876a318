#include "log_line.h"

#include <cstdio>

namespace talvo_native_tools {

void logLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace talvo_native_tools
