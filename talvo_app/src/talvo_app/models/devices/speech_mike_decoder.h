#pragma once

#include "talvo_app/models/devices/supported_hid_devices.h"

#include <QCoroTask>
#include <QList>
#include <QSet>

#include <memory>

namespace talvo {

enum class SpeechMikeButton {
    record, stop, play, forward, rewind, eolPrio, insOvr, instr,
    scanEnd, f1, f2, f3, f4, command, scanSuccess
};

// LED modes with the code the LED command carries in the upper four bits of byte 6: the instruction
// LED's red half in fast blink (2-bit mode 2 at bits 6-7) or everything off. Not yet confirmed on
// hardware beyond "off" and "a blinking LED".
enum class LedMode { off = 0, blinkFast = 8 };

// Turns a device's input reports into the set of pressed buttons, and drives its LEDs.
class HidDeviceDecoder {
public:
    virtual ~HidDeviceDecoder() = default;
    virtual bool isValidReport(const QList<int>& data) const = 0;
    virtual QSet<SpeechMikeButton> decodeButtons(const QList<int>& data) const = 0;
    virtual QCoro::Task<bool> sendLedCommand(LedMode mode) = 0;
};

class SpeechMikeDecoder : public HidDeviceDecoder {
public:
    bool isValidReport(const QList<int>& data) const override;
    QSet<SpeechMikeButton> decodeButtons(const QList<int>& data) const override;
    QCoro::Task<bool> sendLedCommand(LedMode mode) override;

    // The nine-byte output report that sets the LEDs.
    static QList<int> ledCommand(LedMode mode);
};

namespace HidDeviceDecoderFactory {
std::unique_ptr<HidDeviceDecoder> create(HidDeviceType type);
} // namespace HidDeviceDecoderFactory

} // namespace talvo
