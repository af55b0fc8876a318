#pragma once

#include "talvo_native_tools/audio_recorder/audio_models.h"

#include <QAudioDevice>
#include <QList>

#include <optional>

namespace talvo {

// The platform's input devices, in its order.
QList<InputDevice> listPlatformInputDevices();

// The device to capture from: the given one (matched by id), or the system default when none is given.
// Throws orvel::Exception when there is no input at all or the given one is not (or no longer) there.
QAudioDevice resolveInputDevice(const std::optional<InputDevice>& device);

InputDevice toInputDevice(const QAudioDevice& device);

} // namespace talvo
