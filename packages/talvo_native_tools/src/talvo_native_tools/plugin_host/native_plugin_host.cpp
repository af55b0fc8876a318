#include "talvo_native_tools/plugin_host/native_plugin_host.h"

#include "orvel_utils/utils/log.h"

#include <QCoreApplication>
#include <QDir>

namespace talvo {
namespace {
using RegisterFunction = void (*)(TalvoPluginRegistrarRef);
constexpr const char* kRegistrationFunctions[] = {"TalvoNativeToolsPluginCApiRegisterWithRegistrar",
                                                  "TalvoDesktopServicesPluginCApiRegisterWithRegistrar"};
} // namespace

NativePluginHost& NativePluginHost::instance() {
    // Never destroyed as a static: the plugins go when the application object goes, while the Qt objects
    // and the libraries they use are all still there.
    static NativePluginHost* host = [] {
        auto* created = new NativePluginHost;
        qAddPostRoutine([] { instance().shutdown(); });
        return created;
    }();
    return *host;
}

NativePluginHost::NativePluginHost() : queued(registrar.messenger()) {
    // The plugin's threads post from anywhere; the queue is drained on the Qt event loop.
    registrar.setTaskNotifier([this] {
        handOver.post([this] { registrar.runPendingTasks(); });
    });
}

QString NativePluginHost::defaultLibraryPath() {
#if defined(Q_OS_WIN)
    const auto name = QStringLiteral("talvo_native_tools_plugin.dll");
#else
    const auto name = QStringLiteral("talvo_native_tools_plugin.so");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

bool NativePluginHost::load(const QString& path) {
    if (isLoaded) return true;
    library.setFileName(path);
    if (!library.load()) {
        orvel::logLine(QStringLiteral("Native plugin not loaded: %1").arg(library.errorString()));
        return false;
    }
    RegisterFunction functions[2] = {};
    for (int i = 0; i < 2; ++i) {
        functions[i] = reinterpret_cast<RegisterFunction>(library.resolve(kRegistrationFunctions[i]));
        if (!functions[i]) {
            orvel::logLine(QStringLiteral("Native plugin lacks %1").arg(QLatin1StringView(kRegistrationFunctions[i])));
            return false;
        }
    }
    for (RegisterFunction function : functions) function(registrar.handle());
    isLoaded = true;
    return true;
}

void NativePluginHost::shutdown() {
    registrar.destroyPlugins();
    isLoaded = false;
}

} // namespace talvo
