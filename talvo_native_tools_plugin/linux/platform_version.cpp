#include "platform_version.h"

#include <sys/utsname.h>

namespace talvo_native_tools {

std::string linuxPlatformVersion() {
    utsname name{};
    if (uname(&name) != 0) return "Linux";
    return std::string("Linux ") + name.release;
}

} // namespace talvo_native_tools
