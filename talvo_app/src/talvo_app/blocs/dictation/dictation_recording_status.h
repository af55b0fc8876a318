#pragma once

#include "orvel_utils/utils/enum_names.h"

#include <array>
#include <utility>

namespace talvo {

// Progress of the current take.
enum class DictationRecordingStatus { initial, recording, loadingData, converting, finished, error };

// A cause of a failed take that the home screen can explain. Only the causes below are ever published.
class TranscribeError {
public:
    virtual ~TranscribeError() = default;
};

// The take was released before the minimum length.
class RecordingTooShortTranscribeError : public TranscribeError {};

} // namespace talvo

template <>
struct orvel::EnumNames<talvo::DictationRecordingStatus> {
    static constexpr std::array values{std::pair{talvo::DictationRecordingStatus::initial, "initial"},
                                       std::pair{talvo::DictationRecordingStatus::recording, "recording"},
                                       std::pair{talvo::DictationRecordingStatus::loadingData, "loadingData"},
                                       std::pair{talvo::DictationRecordingStatus::converting, "converting"},
                                       std::pair{talvo::DictationRecordingStatus::finished, "finished"},
                                       std::pair{talvo::DictationRecordingStatus::error, "error"}};
};
