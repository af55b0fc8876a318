#pragma once

#include "orvel_utils/bloc/bloc_base.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/data_subject/data_subject.h"
#include "orvel_utils/data_subject/subscription.h"
#include "talvo_app/blocs/dictation/dictation_trigger.h"
#include "talvo_app/blocs/hid/hid_device_connection_status.h"
#include "talvo_app/blocs/navigation_bloc.h"
#include "talvo_app/models/devices/speech_mike_decoder.h"
#include "talvo_native_tools/usb_hid/usb_hid_models.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace talvo {

// Dictation from a dictation microphone: follows the plugged-in HID devices, reads the button reports of
// the supported ones, and starts dictation while the record button is held, with the record LED blinking.
class HidBloc : public orvel::BlocBase, public std::enable_shared_from_this<HidBloc> {
public:
    // Starts watching the devices at once.
    static std::shared_ptr<HidBloc> create(std::shared_ptr<DictationTrigger> dictation,
                                           std::shared_ptr<NavigationBloc> navigationBloc);

    // The last device list received.
    orvel::DataSubject<QList<UsbHidDeviceInfo>>& devices() { return devices_; }
    // The last element event of a device we do not decode.
    orvel::DataSubject<std::optional<UsbHidKeyEvent>>& lastKeyEvent() { return lastKeyEvent_; }
    // The buttons held according to the last valid report.
    orvel::DataSubject<QSet<SpeechMikeButton>>& pressedButtons() { return pressedButtons_; }
    // The last device that came or went.
    orvel::DataSubject<std::optional<HidDeviceConnectionStatus>>& connectionStatus() { return connectionStatus_; }
    // Device key ("2321:3100") -> true for every listed device.
    orvel::DataSubject<QMap<QString, bool>>& connectedDevices() { return connectedDevices_; }
    // The first supported device (in table order) that is connected, for the settings screen.
    orvel::DataSubject<std::optional<SupportedHidDevice>>& connectedSupportedDevice() {
        return connectedSupportedDevice_;
    }

    static std::shared_ptr<HidBloc> of(const QWidget* context) { return orvel::BlocProvider::of<HidBloc>(context); }

private:
    HidBloc(std::shared_ptr<DictationTrigger> dictation, std::shared_ptr<NavigationBloc> navigationBloc);
    void start();
    QCoro::Task<> loadPresentDevices();
    void onDeviceList(const QList<UsbHidDeviceInfo>& list);
    void startListening(const UsbHidDeviceInfo& device);
    void stopListening(const UsbHidDeviceInfo& device);
    void onReport(const UsbHidDeviceInfo& device, const std::shared_ptr<HidDeviceDecoder>& decoder,
                  const UsbHidReportEvent& report);
    void onButtons(const QSet<SpeechMikeButton>& buttons);
    QCoro::Task<> switchLed(std::shared_ptr<HidDeviceDecoder> decoder, LedMode mode);

    std::shared_ptr<DictationTrigger> dictation_;
    std::shared_ptr<NavigationBloc> navigationBloc_;

    orvel::DataSubject<QList<UsbHidDeviceInfo>> devices_{{}};
    orvel::DataSubject<std::optional<UsbHidKeyEvent>> lastKeyEvent_{std::nullopt};
    orvel::DataSubject<QSet<SpeechMikeButton>> pressedButtons_{{}};
    orvel::DataSubject<std::optional<HidDeviceConnectionStatus>> connectionStatus_{std::nullopt};
    orvel::DataSubject<QMap<QString, bool>> connectedDevices_{{}};
    orvel::DataSubject<std::optional<SupportedHidDevice>> connectedSupportedDevice_{std::nullopt};

    std::map<QString, std::shared_ptr<HidDeviceDecoder>> decoders_;
    std::map<QString, orvel::Subscription> subscriptions_;
    // The decoder of the device whose report was decoded last: its LEDs follow the buttons.
    std::shared_ptr<HidDeviceDecoder> buttonDecoder_;
    QSet<SpeechMikeButton> previousButtons_;
    orvel::Subscription watcher_;
    orvel::Subscription buttons_;
};

// The first row of the supported-devices table that `connectedDevices` marks connected.
std::optional<SupportedHidDevice> firstConnectedSupportedDevice(const QMap<QString, bool>& connectedDevices);

} // namespace talvo
