/*
 * Follows the plugged-in USB HID devices and turns the record button of supported dictation
 * microphones into dictation starts and stops. The device watcher feeds onDeviceList, which
 * publishes the lists and opens or closes one listener per vendor and product pair. Supported
 * devices get a decoder whose button sets go into pressedButtons, and onButtons compares each set
 * with the last one to drive the take and the record LED. Callbacks hold only a weak pointer to
 * the bloc.
 */
#include "talvo_app/blocs/hid/hid_bloc.h"

#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/log.h"
#include "talvo_native_tools/usb_hid/usb_hid_service.h"

#include <QStringList>

namespace talvo {
namespace {

// Devices are keyed by vendor and product id alone, so two units of the same model share one key
// and one listener.
QString keyOf(const UsbHidDeviceInfo& device) { return hidDeviceKey(device.vendorId, device.productId); }

bool listed(const QList<UsbHidDeviceInfo>& list, const UsbHidDeviceInfo& device) {
    for (const auto& entry : list) {
        if (entry.vendorId == device.vendorId && entry.productId == device.productId) return true;
    }
    return false;
}

QString byteList(const QList<int>& data) {
    QStringList bytes;
    for (int byte : data) bytes << QString::number(byte);
    return QLatin1Char('[') + bytes.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

// Walks the supported table, not the map, so the table's order decides which device wins when
// several supported ones are connected.
std::optional<SupportedHidDevice> firstConnectedSupportedDevice(const QMap<QString, bool>& connectedDevices) {
    for (const auto& device : SupportedHidDevices::all()) {
        if (connectedDevices.value(hidDeviceKey(device.vendorId, device.productId), false)) return device;
    }
    return std::nullopt;
}

HidBloc::HidBloc(std::shared_ptr<DictationTrigger> dictation, std::shared_ptr<NavigationBloc> navigationBloc)
    : dictation_(std::move(dictation)), navigationBloc_(std::move(navigationBloc)) {}

std::shared_ptr<HidBloc> HidBloc::create(std::shared_ptr<DictationTrigger> dictation,
                                         std::shared_ptr<NavigationBloc> navigationBloc) {
    std::shared_ptr<HidBloc> bloc(new HidBloc(std::move(dictation), std::move(navigationBloc)));
    // start calls shared_from_this, which works only once this shared_ptr owns the bloc, so it
    // cannot run in the constructor.
    bloc->start();
    return bloc;
}

void HidBloc::start() {
    std::weak_ptr<HidBloc> weak = shared_from_this();
    watcher_ = TalvoNativeTools::usbHid().watchDevices(
        [weak](const QList<UsbHidDeviceInfo>& list) {
            if (auto self = weak.lock()) self->onDeviceList(list);
        },
        [](std::exception_ptr error) { orvel::reportUncaughtError(error); });
    // Reads the devices present now alongside the watcher; startListening ignores a key that is
    // already listened to, so whichever list arrives second opens no duplicates.
    orvel::fireAndForget(loadPresentDevices());
    buttons_ = pressedButtons_.listen([weak](const QSet<SpeechMikeButton>& buttons) {
        if (auto self = weak.lock()) self->onButtons(buttons);
    });
}

QCoro::Task<> HidBloc::loadPresentDevices() {
    auto self = shared_from_this();
    QList<UsbHidDeviceInfo> present;
    try {
        present = co_await TalvoNativeTools::usbHid().listDevices();
    } catch (...) {
        // The watcher's first list fills the state all the same.
        co_return;
    }
    // Only the device list is published here. If this lands before the watcher's first list, that
    // list will not announce these devices as newly connected, since onDeviceList compares against
    // this value.
    devices_.add(present);
    for (const auto& device : present) startListening(device);
}

void HidBloc::onDeviceList(const QList<UsbHidDeviceInfo>& list) {
    const QList<UsbHidDeviceInfo> previous = devices_.value();
    devices_.add(list);

    QMap<QString, bool> connected;
    for (const auto& device : list) connected.insert(keyOf(device), true);
    connectedDevices_.add(connected);
    const auto supported = firstConnectedSupportedDevice(connected);
    if (supported != connectedSupportedDevice_.value()) connectedSupportedDevice_.add(supported);

    // A device only in the new list is announced and listened to; a device only in the old list is
    // announced gone and its listener closed. With several changes at once, connectionStatus ends
    // on the last one.
    for (const auto& device : list) {
        if (!listed(previous, device)) {
            connectionStatus_.add(HidDeviceConnectionStatus{device, true});
            startListening(device);
        }
    }
    for (const auto& device : previous) {
        if (!listed(list, device)) {
            connectionStatus_.add(HidDeviceConnectionStatus{device, false});
            stopListening(device);
        }
    }
}

void HidBloc::startListening(const UsbHidDeviceInfo& device) {
    const QString key = keyOf(device);
    if (subscriptions_.count(key)) return;
    std::weak_ptr<HidBloc> weak = shared_from_this();
    auto onError = [](std::exception_ptr error) { orvel::reportUncaughtError(error); };
    const auto supported = SupportedHidDevices::getDevice(device.vendorId, device.productId);
    if (supported) {
        // The report callback keeps its own reference to the decoder, so erasing the map entry in
        // stopListening does not free it under that callback.
        std::shared_ptr<HidDeviceDecoder> decoder = HidDeviceDecoderFactory::create(supported->type);
        decoders_[key] = decoder;
        subscriptions_[key] = TalvoNativeTools::usbHid().listenReports(
            device.vendorId, device.productId,
            [weak, device, decoder](const UsbHidReportEvent& report) {
                if (auto self = weak.lock()) self->onReport(device, decoder, report);
            },
            onError);
    } else {
        subscriptions_[key] = TalvoNativeTools::usbHid().listen(
            device.vendorId, device.productId,
            [weak](const UsbHidKeyEvent& event) {
                if (auto self = weak.lock()) self->lastKeyEvent_.add(event);
            },
            onError);
    }
}

void HidBloc::stopListening(const UsbHidDeviceInfo& device) {
    const QString key = keyOf(device);
    const bool wasDecoded = decoders_.count(key) > 0;
    if (auto it = subscriptions_.find(key); it != subscriptions_.end()) {
        it->second.cancel();
        subscriptions_.erase(it);
    }
    decoders_.erase(key);
    // An unplugged microphone sends no release: let go of what it held, so its take ends.
    if (wasDecoded && !pressedButtons_.value().isEmpty()) pressedButtons_.add({});
}

void HidBloc::onReport(const UsbHidDeviceInfo& device, const std::shared_ptr<HidDeviceDecoder>& decoder,
                       const UsbHidReportEvent& report) {
    orvel::logLine(QStringLiteral("Received HID report from %1:%2 - Data: %3")
                       .arg(device.vendorId)
                       .arg(device.productId)
                       .arg(byteList(report.data)));
    // Reports the decoder rejects change neither the held buttons nor which device's LED follows
    // them.
    if (!decoder->isValidReport(report.data)) return;
    buttonDecoder_ = decoder;
    pressedButtons_.add(decoder->decodeButtons(report.data));
}

void HidBloc::onButtons(const QSet<SpeechMikeButton>& buttons) {
    // Works on changes, not states: going from a set holding record to one holding record and
    // another button presses nothing new, so no second take starts.
    const QSet<SpeechMikeButton> pressed = buttons - previousButtons_;
    const QSet<SpeechMikeButton> released = previousButtons_ - buttons;
    previousButtons_ = buttons;
    if (pressed.contains(SpeechMikeButton::record)) {
        orvel::fireAndForget(switchLed(buttonDecoder_, LedMode::blinkFast));
        // recordingActive keeps a take already started elsewhere, e.g. by the hotkey, from being
        // started again; the LED switches either way.
        if (!dictation_->recordingActive()) orvel::fireAndForget(dictation_->startRecording());
    }
    if (released.contains(SpeechMikeButton::record)) {
        orvel::fireAndForget(switchLed(buttonDecoder_, LedMode::off));
        if (dictation_->recordingActive()) orvel::fireAndForget(dictation_->stopRecording(true));
    }
}

// A lamp that does not follow is no reason to disturb the take: failures end here.
QCoro::Task<> HidBloc::switchLed(std::shared_ptr<HidDeviceDecoder> decoder, LedMode mode) {
    auto self = shared_from_this();
    // Before any report has been decoded there is no device whose LED could be switched.
    if (!decoder) co_return;
    try {
        co_await decoder->sendLedCommand(mode);
    } catch (...) {
    }
}

} // namespace talvo
