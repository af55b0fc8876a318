// libFuzzer target: the stored server choice. Any text either decodes or throws ServerConfigFormatError;
// a decoded choice survives its own stored form and always resolves to some server or to none.
#include "talvo_server/models/server_config.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const auto settings = talvo::ServerConfigSettings::fromJsonString(text);
        if (talvo::ServerConfigSettings::fromJsonString(settings.toJsonString()) != settings) std::abort();
        if (talvo::ServerConfigSettings::fromData(settings.toData()) != settings) std::abort();
        (void)settings.serverConfig();
    } catch (const talvo::ServerConfigFormatError&) {
    }
    return 0;
}
