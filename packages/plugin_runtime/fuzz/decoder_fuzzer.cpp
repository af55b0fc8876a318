// libFuzzer target: no input may crash the decoder or make it read outside the bytes; whatever decodes
// must encode back to the same bytes.
#include "plugin_runtime/codec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace plugin_runtime;
    std::span<const std::uint8_t> bytes(data, size);
    try {
        EncodableValue value = decodeValue(bytes);
        auto again = encodeValue(value);
        // Doubles may be NaNs with other payloads compared unequal; the byte form must still match.
        if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    } catch (const CodecError&) {
    }
    try {
        decodeEnvelope(bytes);
    } catch (const CodecError&) {
    }
    try {
        decodeMethodCall(bytes);
    } catch (const CodecError&) {
    }
    return 0;
}
