// libFuzzer target: a report event as it arrives from the plugin's report channel (any bytes a device
// sends end up there), decoded by the channel codec, read into a report and given to the SpeechMike
// decoder. A report the decoder calls invalid presses no button; a pressed set never depends on bytes
// past the ones the decoder reads.
#include "plugin_runtime/codec.h"
#include "talvo_app/models/devices/speech_mike_decoder.h"
#include "talvo_native_tools/plugin_host/channel_values.h"
#include "talvo_native_tools/usb_hid/usb_hid_models.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    talvo::UsbHidReportEvent event;
    try {
        const auto value = plugin_runtime::decodeValue(std::span<const std::uint8_t>(data, size));
        event = talvo::UsbHidReportEvent::fromMap(talvo::requireMap(talvo::toQVariant(value), "UsbHidReportEvent"));
    } catch (const plugin_runtime::CodecError&) {
        return 0;
    } catch (const talvo::UsbHidTypeError&) {
        return 0;
    }
    const talvo::SpeechMikeDecoder decoder;
    const auto pressed = decoder.decodeButtons(event.data);
    if (!decoder.isValidReport(event.data) && !pressed.isEmpty()) std::abort();
    QList<int> longer = event.data;
    longer.append(0xff);
    if (decoder.isValidReport(event.data) && decoder.decodeButtons(longer) != pressed) std::abort();
    return 0;
}
