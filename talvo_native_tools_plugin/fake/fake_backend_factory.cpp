#include "fake_backend.h"

namespace talvo_native_tools {

// The plugin does not own the scripted back end: it outlives every registration.
std::shared_ptr<PlatformBackend> createPlatformBackend(TaskPoster) {
    return std::shared_ptr<PlatformBackend>(&fake::backend(), [](PlatformBackend*) {});
}

} // namespace talvo_native_tools
