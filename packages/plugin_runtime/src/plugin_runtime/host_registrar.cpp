/*
 * Implements the in-process host. The constructor fills the C function table with static
 * trampolines that cast the host pointer back to this object. Host-to-plugin messages go through
 * pluginHandlers and a heap responder that frees itself on its single answer. Plugin-to-host
 * messages go through hostHandlers. Only the task queue and notifier are guarded by the mutex,
 * since post_task may come from any thread.
 */
#include "plugin_runtime/host_registrar.h"

#include <memory>

namespace plugin_runtime {

namespace {

struct HostResponder : TalvoResponder {
    BinaryReply reply;
};

// Takes ownership of the responder and deletes it on return, so respond may be called only once.
// With no reply set, the responder is just freed.
void respondOnce(TalvoResponder* self, const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<HostResponder> responder(static_cast<HostResponder*>(self));
    if (responder->reply) responder->reply(std::span<const std::uint8_t>(data, size));
}

} // namespace

HostRegistrar::HostRegistrar() : hostSide(*this) {
    api.struct_size = sizeof(TalvoPluginRegistrar);
    api.abi_version = TALVO_PLUGIN_ABI_VERSION;
    api.host = this;
    api.send = &HostRegistrar::sendFromPlugin;
    api.set_message_handler = &HostRegistrar::setPluginHandler;
    api.post_task = &HostRegistrar::postTask;
    api.set_plugin = &HostRegistrar::setPlugin;
}

HostRegistrar::~HostRegistrar() {
    destroyPlugins();
    // Plugins are destroyed before queued tasks are dropped. Each remaining task is then called
    // with run 0, so it frees its data without running.
    std::deque<std::pair<TalvoTask, void*>> dropped;
    {
        std::lock_guard lock(taskMutex);
        // Swapping under the lock lets the dropped tasks be called after the mutex is released.
        dropped.swap(tasks);
    }
    for (auto& [task, data] : dropped) task(data, 0);
}

void HostRegistrar::setTaskNotifier(std::function<void()> notifier) {
    std::lock_guard lock(taskMutex);
    taskNotifier = std::move(notifier);
}

std::size_t HostRegistrar::runPendingTasks() {
    std::size_t count = 0;
    // The lock is released before each task runs, so a task can post more tasks without deadlock,
    // and this same loop runs them too. The loop ends only when it finds the queue empty.
    for (;;) {
        std::pair<TalvoTask, void*> next;
        {
            std::lock_guard lock(taskMutex);
            if (tasks.empty()) return count;
            next = tasks.front();
            tasks.pop_front();
        }
        next.first(next.second, 1);
        ++count;
    }
}

void HostRegistrar::destroyPlugins() {
    while (!plugins.empty()) {
        // Pops before calling destroy, so plugins go newest first and each is destroyed once.
        auto [plugin, destroy] = plugins.back();
        plugins.pop_back();
        destroy(plugin);
    }
}

void HostRegistrar::HostSide::send(const std::string& channel, std::vector<std::uint8_t> message, BinaryReply reply) {
    auto it = owner.pluginHandlers.find(channel);
    if (it == owner.pluginHandlers.end()) {
        // With no plugin handler the reply is the empty message, which the method layer decodes as
        // "not implemented".
        if (reply) reply({});
        return;
    }
    auto* responder = new HostResponder;
    responder->respond = &respondOnce;
    responder->reply = std::move(reply);
    auto [handler, userData] = it->second;
    handler(userData, message.data(), message.size(), responder);
}

void HostRegistrar::HostSide::setMessageHandler(const std::string& channel, BinaryMessageHandler handler) {
    if (handler)
        owner.hostHandlers[channel] = std::move(handler);
    else
        owner.hostHandlers.erase(channel);
}

void HostRegistrar::sendFromPlugin(void* host, const char* channel, const std::uint8_t* message, std::size_t size,
                                   TalvoReplyCallback reply, void* replyUserData) {
    auto& self = *static_cast<HostRegistrar*>(host);
    auto it = self.hostHandlers.find(channel);
    if (it == self.hostHandlers.end()) {
        // Null data with size 0 is the empty answer.
        if (reply) reply(replyUserData, nullptr, 0);
        return;
    }
    // A copy: the handler may replace itself while it runs.
    BinaryMessageHandler handler = it->second;
    handler(std::span<const std::uint8_t>(message, size), [reply, replyUserData](std::span<const std::uint8_t> answer) {
        if (reply) reply(replyUserData, answer.data(), answer.size());
    });
}

void HostRegistrar::setPluginHandler(void* host, const char* channel, TalvoMessageHandler handler, void* userData) {
    auto& self = *static_cast<HostRegistrar*>(host);
    if (handler)
        self.pluginHandlers[channel] = {handler, userData};
    else
        self.pluginHandlers.erase(channel);
}

void HostRegistrar::postTask(void* host, TalvoTask task, void* taskData) {
    auto& self = *static_cast<HostRegistrar*>(host);
    std::function<void()> notify;
    {
        std::lock_guard lock(self.taskMutex);
        self.tasks.emplace_back(task, taskData);
        // The notifier is copied under the lock and called after it is released, so the notifier
        // may itself post tasks.
        notify = self.taskNotifier;
    }
    if (notify) notify();
}

void HostRegistrar::setPlugin(void* host, void* plugin, void (*destroy)(void*)) {
    static_cast<HostRegistrar*>(host)->plugins.emplace_back(plugin, destroy);
}

} // namespace plugin_runtime
