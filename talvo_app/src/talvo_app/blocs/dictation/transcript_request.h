#pragma once

#include "talvo_db/app_settings/app_settings.h"
#include "talvo_server/gateway/backend_manual_gateway.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace talvo {

// The language a take is transcribed in: German in the German-only mode, otherwise the server detects it.
std::optional<QString> transcriptLanguage(const AppSettings& settings);

// A recorded take's FLAC file as the body of a transcription request, with the settings it was spoken under.
MainCreateTranscriptBody flacTranscriptBody(QByteArray bytes, std::chrono::milliseconds duration,
                                            bool enablePostProcessing, std::optional<QString> language);

} // namespace talvo
