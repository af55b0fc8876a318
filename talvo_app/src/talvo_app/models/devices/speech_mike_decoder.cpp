/*
 * Turns raw input reports from the dictation microphone into sets of pressed buttons, and builds
 * and sends the output report that sets its LEDs. A report is first checked with isValidReport;
 * decodeButtons then reads one of two layouts, found by where the button-event marker sits. The
 * two bit tables map each bit of a byte to a button, and addBits applies one table to one byte.
 * The factory hands out a decoder for a device type.
 */
#include "talvo_app/models/devices/speech_mike_decoder.h"

#include "talvo_native_tools/usb_hid/usb_hid_service.h"

namespace talvo {
namespace {

// Marker value looked for at index 0, or at index 1 in the longer layout.
constexpr int kButtonEvent = 128;

// Bit i of byte 8, then bit i of byte 7, of a report that starts with the button-event marker.
constexpr std::optional<SpeechMikeButton> kByte8[8] = {
    SpeechMikeButton::record, SpeechMikeButton::stop,    SpeechMikeButton::play,   SpeechMikeButton::forward,
    SpeechMikeButton::rewind, SpeechMikeButton::eolPrio, SpeechMikeButton::insOvr, SpeechMikeButton::instr};
constexpr std::optional<SpeechMikeButton> kByte7[8] = {
    SpeechMikeButton::scanEnd, SpeechMikeButton::f1,      SpeechMikeButton::f2, SpeechMikeButton::f3,
    SpeechMikeButton::f4,      SpeechMikeButton::command, std::nullopt,         SpeechMikeButton::scanSuccess};

// Adds the button of every set bit whose table entry is filled; entries holding nullopt are
// skipped even when their bit is set.
void addBits(QSet<SpeechMikeButton>& out, int byte, const std::optional<SpeechMikeButton> (&table)[8]) {
    for (int bit = 0; bit < 8; ++bit) {
        if ((byte & (1 << bit)) && table[bit]) {
            out.insert(*table[bit]);
        }
    }
}

} // namespace

// Each layout's length check covers the highest index decodeButtons reads (8 or 9), so decoding
// never reads past the end.
bool SpeechMikeDecoder::isValidReport(const QList<int>& data) const {
    return (data.size() >= 9 && data[0] == kButtonEvent) || (data.size() >= 10 && data[1] == kButtonEvent);
}

QSet<SpeechMikeButton> SpeechMikeDecoder::decodeButtons(const QList<int>& data) const {
    QSet<SpeechMikeButton> pressed;
    // Short or unmarked reports give an empty set.
    if (!isValidReport(data)) {
        return pressed;
    }
    // Example: data[0] = 128, data[8] = 5 sets bits 0 and 2, giving record and play.
    if (data[0] == kButtonEvent) {
        addBits(pressed, data[8], kByte8);
        addBits(pressed, data[7], kByte7);
    } else if (data[9] & 1) {
        pressed.insert(SpeechMikeButton::record);
    }
    return pressed;
}

QList<int> SpeechMikeDecoder::ledCommand(LedMode mode) {
    QList<int> report(9, 0);
    report[0] = 2;
    // Example: blinkFast (8) becomes 128 in byte 6; off leaves it 0.
    report[6] = static_cast<int>(mode) << 4;
    return report;
}

QCoro::Task<bool> SpeechMikeDecoder::sendLedCommand(LedMode mode) {
    const QList<int> report = ledCommand(mode);
    // The result is whatever the USB HID service reports for the send.
    co_return co_await TalvoNativeTools::usbHid().sendData(report);
}

std::unique_ptr<HidDeviceDecoder> HidDeviceDecoderFactory::create(HidDeviceType type) {
    switch (type) {
    case HidDeviceType::speechMike:
        break;
    }
    // The only type, speechMike, leaves the switch and gets a SpeechMikeDecoder.
    return std::make_unique<SpeechMikeDecoder>();
}

} // namespace talvo
