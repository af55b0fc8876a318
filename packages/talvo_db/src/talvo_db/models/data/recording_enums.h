#pragma once

#include "orvel_utils/utils/enum_names.h"

#include <QString>

#include <stdexcept>

namespace talvo {

// The training submission state of a recording.
enum class RecordingStatus { waiting, submitted, cancelled };
// The audio container of a recording's file.
enum class RecordingFileType { wav, aacLc, flac };

// A stored name that is not a value of the enumeration.
class UnknownEnumNameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "RecordingStatus.waiting", as enumeration values print.
QString toString(RecordingStatus status);
QString toString(RecordingFileType type);

RecordingStatus recordingStatusByName(const QString& name);
RecordingFileType recordingFileTypeByName(const QString& name);

QString fileExtension(RecordingFileType type);
QString mediaType(RecordingFileType type);

} // namespace talvo

template <>
struct orvel::EnumNames<talvo::RecordingStatus> {
    static constexpr std::array values{std::pair{talvo::RecordingStatus::waiting, "waiting"},
                                       std::pair{talvo::RecordingStatus::submitted, "submitted"},
                                       std::pair{talvo::RecordingStatus::cancelled, "cancelled"}};
};
template <>
struct orvel::EnumNames<talvo::RecordingFileType> {
    static constexpr std::array values{std::pair{talvo::RecordingFileType::wav, "wav"},
                                       std::pair{talvo::RecordingFileType::aacLc, "aacLc"},
                                       std::pair{talvo::RecordingFileType::flac, "flac"}};
};
