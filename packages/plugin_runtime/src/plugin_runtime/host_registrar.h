#pragma once

#include "plugin_runtime/binary_messenger.h"
#include "plugin_runtime/registrar_c_api.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace plugin_runtime {

// The host side of the registrar, in process: what the application hands to a plugin library, and what
// tests use to drive one. Messages are delivered synchronously; posted tasks wait in a queue until the
// platform thread runs runPendingTasks().
class HostRegistrar {
public:
    HostRegistrar();
    ~HostRegistrar();
    HostRegistrar(const HostRegistrar&) = delete;
    HostRegistrar& operator=(const HostRegistrar&) = delete;

    TalvoPluginRegistrarRef handle() { return &api; }

    // The host's end of the channels: send() reaches the plugin's handler (an empty reply if there is none),
    // setMessageHandler() receives what the plugin sends (events).
    BinaryMessenger& messenger() { return hostSide; }

    bool hasPluginHandler(const std::string& channel) const { return pluginHandlers.count(channel) != 0; }
    std::size_t pluginCount() const { return plugins.size(); }

    // Called from any thread after a task was queued, so an event loop can wake up and run it.
    void setTaskNotifier(std::function<void()> notifier);
    // Runs the queued tasks (also those they post) on the calling thread; answers how many ran.
    std::size_t runPendingTasks();

    // Destroys the plugins, newest first (engine shutdown). Queued tasks stay queued.
    void destroyPlugins();

private:
    class HostSide : public BinaryMessenger {
    public:
        explicit HostSide(HostRegistrar& owner) : owner(owner) {}
        void send(const std::string& channel, std::vector<std::uint8_t> message, BinaryReply reply) override;
        void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) override;

    private:
        HostRegistrar& owner;
    };

    static void sendFromPlugin(void* host, const char* channel, const std::uint8_t* message, std::size_t size,
                               TalvoReplyCallback reply, void* replyUserData);
    static void setPluginHandler(void* host, const char* channel, TalvoMessageHandler handler, void* userData);
    static void postTask(void* host, TalvoTask task, void* taskData);
    static void setPlugin(void* host, void* plugin, void (*destroy)(void*));

    TalvoPluginRegistrar api;
    HostSide hostSide;
    std::map<std::string, std::pair<TalvoMessageHandler, void*>> pluginHandlers;
    std::map<std::string, BinaryMessageHandler> hostHandlers;
    std::vector<std::pair<void*, void (*)(void*)>> plugins;

    std::mutex taskMutex;
    std::deque<std::pair<TalvoTask, void*>> tasks;
    std::function<void()> taskNotifier;
};

} // namespace plugin_runtime
