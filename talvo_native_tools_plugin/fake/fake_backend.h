#pragma once

#include "recording_backend.h"

namespace talvo_native_tools::fake {

// The one scripted back end of the process, shared by the fake plugin library and the test that drives it.
__attribute__((visibility("default"))) testing::RecordingBackend& backend();

} // namespace talvo_native_tools::fake
