/*
 * Maps the platform's audio inputs from QMediaDevices to InputDevice values and picks the device a
 * capture should use, matching by the UTF-8 form of each device id.
 */
#include "talvo_native_tools/audio_recorder/input_devices.h"

#include "orvel_utils/utils/error_text.h"

#include <QMediaDevices>

namespace talvo {

InputDevice toInputDevice(const QAudioDevice& device) {
    return InputDevice{QString::fromUtf8(device.id()), device.description()};
}

QList<InputDevice> listPlatformInputDevices() {
    QList<InputDevice> devices;
    for (const auto& device : QMediaDevices::audioInputs()) {
        devices.append(toInputDevice(device));
    }
    return devices;
}

QAudioDevice resolveInputDevice(const std::optional<InputDevice>& device) {
    // Without a requested device the system default is used; a null default means the platform
    // reports no input at all.
    if (!device) {
        auto fallback = QMediaDevices::defaultAudioInput();
        if (fallback.isNull()) {
            throw orvel::Exception(QStringLiteral("No audio input device is available"));
        }
        return fallback;
    }
    // The inputs are queried anew, so a device unplugged since it was listed is reported as not
    // found.
    for (const auto& candidate : QMediaDevices::audioInputs()) {
        if (QString::fromUtf8(candidate.id()) == device->id) {
            return candidate;
        }
    }
    throw orvel::Exception(QStringLiteral("Audio input device not found: ") + device->id);
}

} // namespace talvo
