// The entry of the loadable audio module: Qt Multimedia for capture, playback and the device list,
// libFLAC for the files.
#include "talvo_native_tools/audio_backend/audio_backend.h"
#include "talvo_native_tools/audio_backend/qt_audio_playback.h"
#include "talvo_native_tools/audio_recorder/audio_capture.h"
#include "talvo_native_tools/audio_recorder/flac_repair.h"
#include "talvo_native_tools/audio_recorder/input_devices.h"

#include <QMediaDevices>
#include <QtGlobal>

namespace talvo {
namespace {

// Each method hands the call to the module's own Qt Multimedia or libFLAC code.
class QtAudioBackend : public AudioBackend {
public:
    std::unique_ptr<AudioInputCapture> createCapture() override { return std::make_unique<AudioCapture>(); }
    std::unique_ptr<AudioPlayback> createPlayback() override { return std::make_unique<QtAudioPlayback>(); }
    QList<InputDevice> inputDevices() override { return listPlatformInputDevices(); }
    QString defaultInputLabel() override { return QMediaDevices::defaultAudioInput().description(); }
    // The returned `QMediaDevices` is also the connection's context, so destroying it ends the
    // callbacks.
    std::unique_ptr<QObject> watchInputs(std::function<void()> changed) override {
        auto devices = std::make_unique<QMediaDevices>();
        QObject::connect(devices.get(), &QMediaDevices::audioInputsChanged, devices.get(),
                         std::move(changed));
        return devices;
    }
    std::uint64_t repairFlacFile(const QString& path) override { return talvo::repairFlacFile(path); }
};

} // namespace
} // namespace talvo

// `extern "C"` keeps the name unmangled, so the loader's `resolve` finds it by
// `kAudioBackendEntryPoint`.
extern "C" Q_DECL_EXPORT talvo::AudioBackend* TalvoAudioBackendInstance(int version) {
    // A mismatch returns null, which the loader logs as a module built for another version.
    if (version != talvo::kAudioBackendInterfaceVersion) {
        return nullptr;
    }
    // Built on the first matching call and kept until the process ends, as the interface promises.
    static talvo::QtAudioBackend backend;
    return &backend;
}
