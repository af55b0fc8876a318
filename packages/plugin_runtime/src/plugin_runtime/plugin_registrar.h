#pragma once

#include "plugin_runtime/binary_messenger.h"
#include "plugin_runtime/registrar_c_api.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace plugin_runtime {

// What every plugin object derives from; the host destroys it through the registrar.
class Plugin {
public:
    virtual ~Plugin() = default;
};

// The plugin side's view of a host registrar: its messenger, task posting and plugin ownership.
class PluginRegistrar : public BinaryMessenger {
public:
    explicit PluginRegistrar(TalvoPluginRegistrarRef handle);
    ~PluginRegistrar() override;
    PluginRegistrar(const PluginRegistrar&) = delete;
    PluginRegistrar& operator=(const PluginRegistrar&) = delete;

    // False when the handle is null or speaks another ABI; nothing may be used then.
    bool isValid() const { return valid; }

    BinaryMessenger& messenger() { return *this; }
    void send(const std::string& channel, std::vector<std::uint8_t> message, BinaryReply reply = {}) override;
    void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) override;

    // Thread-safe; the task runs on the platform thread, or never if the host shuts down first.
    void postTask(std::function<void()> task) const;
    // The same as a copyable function that does not refer to this wrapper: usable by threads that may
    // outlive the plugin object by a moment.
    std::function<void(std::function<void()>)> taskPoster() const;

    // Hands the plugin to the host. The registrar wrapper goes with it: the host's destroy call destroys the
    // plugin, then clears every channel handler this wrapper set, so no message reaches a destroyed plugin.
    static void handOver(std::unique_ptr<PluginRegistrar> registrar, std::unique_ptr<Plugin> plugin);

private:
    void clearHandlers();

    TalvoPluginRegistrarRef handle;
    bool valid;
    std::map<std::string, std::unique_ptr<BinaryMessageHandler>> handlers;
};

} // namespace plugin_runtime
