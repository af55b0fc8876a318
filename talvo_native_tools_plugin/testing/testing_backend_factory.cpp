#include "recording_backend.h"

namespace talvo_native_tools {

// A library built without an operating-system back end serves the channels over the recording back end:
// every channel answers, nothing reaches the desktop.
std::shared_ptr<PlatformBackend> createPlatformBackend(TaskPoster) {
    return std::make_shared<testing::RecordingBackend>();
}

} // namespace talvo_native_tools
