// libFuzzer target: the audio of an upload. Decoding either refuses with an ApiError (400, or 413 for too
// much audio) or gives at most the allowed number of samples; nothing else escapes, whatever the bytes.
#include "local_server/http/api_error.h"
#include "local_server/speech/flac_decoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A small bound as well, so that the refusal of long audio is reached by small inputs.
    for (const std::size_t maxSamples : {local_server::kMaxDecodedSamples, std::size_t(16000)}) {
        try {
            const auto samples = local_server::decodeFlac(file, maxSamples);
            if (samples.size() > maxSamples) std::abort();
        } catch (const local_server::ApiError& error) {
            if (error.status() != 400 && error.status() != 413) std::abort();
        }
    }
    return 0;
}
