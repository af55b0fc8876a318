#pragma once

#include "talvo_native_tools/audio_backend/audio_backend.h"

#include "orvel_utils/utils/error_text.h"

#include <QString>

#include <exception>

namespace talvo {

// The audio module, loaded the first time audio is needed from the program's own folder only (never
// from a path of the environment or the working directory). Null, with one log line naming the file and
// the loader's error, when the module is missing or not ours. Tried once: a module that was not there at
// the first use is not there for the rest of the run either.
AudioBackend* audioBackend();

// Throws orvel::Exception with `audioBackendUnavailableText()` when there is no module.
AudioBackend& requireAudioBackend();

// What the user reads when a take or a playback cannot use the audio module.
QString audioBackendUnavailableText();

// The file the module is loaded from: `talvo_audio_backend` with the platform's suffix in `directory`.
QString audioBackendPath(const QString& directory);

// Tests only: load from `directory` instead of the program's folder (an empty text restores it).
void setAudioBackendDirectoryForTesting(const QString& directory);

// Runs `call` and turns any failure it throws into orvel::Exception with the same text: the module
// carries its own copy of our exception types.
template <typename Call> auto callAudioBackend(Call&& call) -> decltype(call()) {
    try {
        return call();
    } catch (const std::exception& error) {
        throw orvel::Exception(QString::fromUtf8(error.what()));
    }
}

} // namespace talvo
