#include "linux_backend.h"

namespace talvo_native_tools {

std::shared_ptr<PlatformBackend> createPlatformBackend(TaskPoster postTask) {
    return createLinuxBackend(std::move(postTask));
}

} // namespace talvo_native_tools
