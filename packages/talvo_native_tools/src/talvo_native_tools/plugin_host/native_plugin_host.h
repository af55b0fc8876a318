#pragma once

#include "talvo_native_tools/plugin_host/queued_messenger.h"

#include "orvel_utils/async/thread_hand_over.h"
#include "plugin_runtime/host_registrar.h"

#include <QLibrary>
#include <QObject>
#include <QString>

#include <memory>

namespace talvo {

// Loads the native plugin library, registers both of its plugins with our registrar and runs the tasks it
// posts on the Qt event loop. One per process; the channel clients talk through its messenger.
class NativePluginHost {
public:
    static NativePluginHost& instance();

    // The library next to the application's executable.
    static QString defaultLibraryPath();

    // False (with a log line) when the library or one of its registration functions is missing.
    bool load(const QString& path = defaultLibraryPath());
    bool loaded() const { return isLoaded; }
    // Destroys the plugins (engine shutdown); the library stays mapped.
    void shutdown();

    plugin_runtime::BinaryMessenger& messenger() { return queued; }

private:
    NativePluginHost();

    plugin_runtime::HostRegistrar registrar;
    QueuedMessenger queued;
    orvel::ThreadHandOver handOver;
    QLibrary library;
    bool isLoaded = false;
};

} // namespace talvo
