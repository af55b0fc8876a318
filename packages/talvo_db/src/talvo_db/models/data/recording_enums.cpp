/*
 * Converts the recording enums to and from names and maps each file type to its extension and
 * media type; a name lookup that fails throws UnknownEnumNameError.
 */
#include "talvo_db/models/data/recording_enums.h"

namespace talvo {
namespace {
template <typename E>
E byName(const QString& name, const char* enumName) {
    if (const auto value = orvel::enumByName<E>(name)) {
        return *value;
    }
    // For example: No enum value with name "mp3" in RecordingFileType.
    throw UnknownEnumNameError(std::string("No enum value with name \"") + name.toStdString() + "\" in " +
                               enumName);
}
} // namespace

QString toString(RecordingStatus status) { return QStringLiteral("RecordingStatus.") + orvel::enumName(status); }
QString toString(RecordingFileType type) { return QStringLiteral("RecordingFileType.") + orvel::enumName(type); }

RecordingStatus recordingStatusByName(const QString& name) {
    return byName<RecordingStatus>(name, "RecordingStatus");
}
RecordingFileType recordingFileTypeByName(const QString& name) {
    return byName<RecordingFileType>(name, "RecordingFileType");
}

QString fileExtension(RecordingFileType type) {
    switch (type) {
    case RecordingFileType::wav:
        return QStringLiteral("wav");
    // aacLc is written to an .m4a file, while mediaType reports it as audio/aac.
    case RecordingFileType::aacLc:
        return QStringLiteral("m4a");
    case RecordingFileType::flac:
        return QStringLiteral("flac");
    }
    // Reached only for a value outside the enumeration, and gives an empty string.
    return {};
}

QString mediaType(RecordingFileType type) {
    switch (type) {
    case RecordingFileType::wav:
        return QStringLiteral("audio/wav");
    case RecordingFileType::aacLc:
        return QStringLiteral("audio/aac");
    case RecordingFileType::flac:
        return QStringLiteral("audio/flac");
    }
    return {};
}

} // namespace talvo
