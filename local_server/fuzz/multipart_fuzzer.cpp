// libFuzzer target: the body of an upload, as any client may send it. The input is the Content-Type
// header up to the first newline, then the body. Parsing either refuses with a 400 ApiError or gives
// parts whose contents all lie inside the body.
#include "local_server/http/api_error.h"
#include "local_server/http/multipart.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype newline = input.indexOf('\n');
    if (newline < 0) return 0;
    const QByteArray contentType = input.left(newline);
    const QByteArray body = input.mid(newline + 1);
    try {
        const auto form = local_server::MultipartForm::parse(contentType, body);
        for (const char* name : {"file", "enable_postprocessing", "transcript_requested_at", "language", "model"}) {
            if (const auto* part = form.part(QLatin1String(name));
                part && (part->offset < 0 || part->size < 0 || part->offset + part->size > body.size())) {
                std::abort();
            }
            (void)form.text(QLatin1String(name));
        }
    } catch (const local_server::ApiError& error) {
        if (error.status() != 400) std::abort();
    }
    return 0;
}
