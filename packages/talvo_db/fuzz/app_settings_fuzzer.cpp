// libFuzzer target: stored settings come from a file the user (or another program) can edit. Any text
// either decodes to a whole record or throws AppSettingsFormatError, and a decoded record survives its
// own stored form unchanged.
#include "talvo_db/app_settings/app_settings.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Wrapped in a list so that null and other scalars reach fromData as well.
    const QByteArray text = "[" + QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)) + "]";
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isArray() || document.array().size() != 1) return 0;
    try {
        const talvo::AppSettings settings = talvo::AppSettings::fromData(document.array().first());
        if (talvo::AppSettings::fromData(settings.toData().toObject()) != settings) std::abort();
    } catch (const talvo::AppSettingsFormatError&) {
    }
    return 0;
}
