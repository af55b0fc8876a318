/*
 * Builds the parts of a transcription request for a finished take: the language hint from the
 * settings and the request body.
 */
#include "talvo_app/blocs/dictation/transcript_request.h"

namespace talvo {

std::optional<QString> transcriptLanguage(const AppSettings& settings) {
    if (settings.languageMode == LanguageMode::german) {
        return QStringLiteral("de");
    }
    return std::nullopt;
}

MainCreateTranscriptBody flacTranscriptBody(QByteArray bytes, std::chrono::milliseconds duration,
                                            bool enablePostProcessing, std::optional<QString> language) {
    MainCreateTranscriptBody body;
    // The media type and extension are fixed to FLAC, so the bytes passed in must already be
    // FLAC-encoded.
    body.mediaType = QStringLiteral("audio/flac");
    body.fileExtension = QStringLiteral("flac");
    body.bytes = std::move(bytes);
    body.enablePostProcessing = enablePostProcessing;
    body.language = std::move(language);
    body.audioDuration = duration;
    return body;
}

} // namespace talvo
