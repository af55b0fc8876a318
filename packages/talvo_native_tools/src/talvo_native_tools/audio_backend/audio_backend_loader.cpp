/*
 * Finds and loads the audio module once per run and hands out its back end. `audioBackend` builds
 * the file's path from the program folder, or from a directory set for tests, then `load` opens
 * the library. `load` then resolves the exported entry point and asks it for a back end of this
 * interface version. The outcome, including a failure, stays in one process-wide record, which
 * only `setAudioBackendDirectoryForTesting` resets.
 */
#include "talvo_native_tools/audio_backend/audio_backend_loader.h"

#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace talvo {
namespace {

// `tried` is set before the first attempt, so a failure is not retried. `backend` stays null when
// the load fails.
struct LoadedBackend {
    QString directoryOverride;
    bool tried = false;
    AudioBackend* backend = nullptr;
};

// A function-local static, created on first use.
LoadedBackend& loaded() {
    static LoadedBackend state;
    return state;
}

AudioBackend* load(const QString& path) {
    // Never unloaded: objects of the module live until the program ends.
    auto* library = new QLibrary(path);
    if (!library->load()) {
        orvel::logLine(
            QStringLiteral("Audio module not loaded from %1: %2").arg(path, library->errorString()));
        delete library;
        return nullptr;
    }
    // `resolve` gives null when the symbol is absent. The module itself answers null when its
    // version differs, and the message tells the two cases apart.
    const auto entry = reinterpret_cast<AudioBackendEntry>(library->resolve(kAudioBackendEntryPoint));
    AudioBackend* backend = entry ? entry(kAudioBackendInterfaceVersion) : nullptr;
    if (!backend) {
        orvel::logLine(QStringLiteral("Audio module not loaded from %1: %2")
                           .arg(path, entry ? QStringLiteral("built for another version of the program")
                                            : library->errorString()));
        // Unloaded on failure because nothing from the library is in use yet.
        library->unload();
        delete library;
        return nullptr;
    }
    return backend;
}

} // namespace

QString audioBackendPath(const QString& directory) {
#if defined(Q_OS_WIN)
    const auto name = QStringLiteral("talvo_audio_backend.dll");
#else
    const auto name = QStringLiteral("talvo_audio_backend.so");
#endif
    return QDir(directory).filePath(name);
}

AudioBackend* audioBackend() {
    auto& state = loaded();
    if (!state.tried) {
        state.tried = true;
        // An empty override means the folder of the running program.
        const QString directory = state.directoryOverride.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                    : state.directoryOverride;
        state.backend = load(audioBackendPath(directory));
    }
    return state.backend;
}

AudioBackend& requireAudioBackend() {
    AudioBackend* backend = audioBackend();
    if (!backend) {
        // Callers that cannot do without audio get the user-facing text instead of a null.
        throw orvel::Exception(audioBackendUnavailableText());
    }
    return *backend;
}

QString audioBackendUnavailableText() {
    return QCoreApplication::translate(
        "AudioBackend",
        "Die Audiokomponente von Talvo fehlt oder ist beschädigt. Bitte installieren Sie Talvo neu.");
}

void setAudioBackendDirectoryForTesting(const QString& directory) {
    auto& state = loaded();
    state.directoryOverride = directory;
    // Clearing `tried` makes the next `audioBackend` load again. An earlier library stays loaded;
    // only the state forgets it.
    state.tried = false;
    state.backend = nullptr;
}

} // namespace talvo
