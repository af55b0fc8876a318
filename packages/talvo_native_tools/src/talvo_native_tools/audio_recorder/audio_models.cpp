/*
 * Gives the media type string for each audio file type, and an empty string for a value outside
 * the enum.
 */
#include "talvo_native_tools/audio_recorder/audio_models.h"

namespace talvo {

QString mediaTypeOf(AudioFileType type) {
    switch (type) {
    case AudioFileType::wav:
        return QStringLiteral("audio/wav");
    case AudioFileType::aacLc:
        return QStringLiteral("audio/aac");
    case AudioFileType::flac:
        return QStringLiteral("audio/flac");
    }
    return {};
}

} // namespace talvo
