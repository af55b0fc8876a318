/*
 * Adapts the C registrar table to the C++ BinaryMessenger. Each std::function that crosses the C
 * boundary is boxed on the heap and passed as user data. Handler boxes stay owned by the handlers
 * map until cleared, while reply and task boxes free themselves when the host calls them. handOver
 * bundles the wrapper and the plugin into one Ownership block whose destroy function the host
 * calls. Every operation does nothing on an invalid handle.
 */
#include "plugin_runtime/plugin_registrar.h"

#include <cstddef>
#include <utility>

namespace plugin_runtime {

namespace {

void callHandler(void* userData, const std::uint8_t* message, std::size_t size, TalvoResponder* responder) {
    // The box belongs to the handlers map and stays alive while it is registered with the host.
    auto& handler = *static_cast<BinaryMessageHandler*>(userData);
    // No exception may cross into the host; an unanswered call is answered "not implemented" on the way out.
    try {
        handler(std::span<const std::uint8_t>(message, size), [responder](std::span<const std::uint8_t> reply) {
            // Each call forwards to respond, which releases the responder, so this reply may run
            // only once.
            responder->respond(responder, reply.data(), reply.size());
        });
    } catch (...) {
    }
}

void callReply(void* userData, const std::uint8_t* data, std::size_t size) {
    // Owns the boxed callback and frees it after its single call.
    std::unique_ptr<BinaryReply> reply(static_cast<BinaryReply*>(userData));
    (*reply)(std::span<const std::uint8_t>(data, size));
}

void runTask(void* taskData, int run) {
    // The box is freed whether or not the task runs; run 0 means the host is dropping it.
    std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(taskData));
    if (!run) return;
    try {
        (*task)();
    } catch (...) {
    }
}

struct Ownership {
    std::unique_ptr<PluginRegistrar> registrar;
    std::unique_ptr<Plugin> plugin;
};

void destroyOwnership(void* data) {
    std::unique_ptr<Ownership> owned(static_cast<Ownership*>(data));
    // The plugin goes first: its components may still send through sinks (which use the registrar) while
    // they stop. Nothing can arrive meanwhile, as handlers run on this same thread.
    owned->plugin.reset();
    owned->registrar.reset();
}

} // namespace

PluginRegistrar::PluginRegistrar(TalvoPluginRegistrarRef handle)
    : handle(handle),
      valid(handle != nullptr && handle->struct_size >= sizeof(TalvoPluginRegistrar) &&
            handle->abi_version == TALVO_PLUGIN_ABI_VERSION && handle->send && handle->set_message_handler &&
            handle->post_task && handle->set_plugin) {}

PluginRegistrar::~PluginRegistrar() { clearHandlers(); }

void PluginRegistrar::clearHandlers() {
    if (!valid) return;
    // Clears at the host each channel this wrapper registered, then frees the boxes.
    for (const auto& entry : handlers) handle->set_message_handler(handle->host, entry.first.c_str(), nullptr, nullptr);
    handlers.clear();
}

void PluginRegistrar::send(const std::string& channel, std::vector<std::uint8_t> message, BinaryReply reply) {
    if (!valid) return;
    if (!reply) {
        handle->send(handle->host, channel.c_str(), message.data(), message.size(), nullptr, nullptr);
        return;
    }
    // Freed by callReply when the host answers.
    auto* boxed = new BinaryReply(std::move(reply));
    handle->send(handle->host, channel.c_str(), message.data(), message.size(), &callReply, boxed);
}

void PluginRegistrar::setMessageHandler(const std::string& channel, BinaryMessageHandler handler) {
    if (!valid) return;
    if (!handler) {
        handle->set_message_handler(handle->host, channel.c_str(), nullptr, nullptr);
        handlers.erase(channel);
        return;
    }
    auto boxed = std::make_unique<BinaryMessageHandler>(std::move(handler));
    // The host is pointed at the new box before it replaces the old one in the map, so a previous
    // handler's box is freed only after the host no longer refers to it.
    handle->set_message_handler(handle->host, channel.c_str(), &callHandler, boxed.get());
    handlers[channel] = std::move(boxed);
}

void PluginRegistrar::postTask(std::function<void()> task) const { taskPoster()(std::move(task)); }

std::function<void(std::function<void()>)> PluginRegistrar::taskPoster() const {
    if (!valid) return [](std::function<void()>) {};
    TalvoPluginRegistrarRef h = handle;
    // Captures the raw handle, not this wrapper, so the poster keeps working after the wrapper is
    // destroyed, as long as the host lives.
    return [h](std::function<void()> task) { h->post_task(h->host, &runTask, new std::function<void()>(std::move(task))); };
}

void PluginRegistrar::handOver(std::unique_ptr<PluginRegistrar> registrar, std::unique_ptr<Plugin> plugin) {
    // A null or invalid registrar leaves the plugin to be destroyed by its unique_ptr on return.
    if (!registrar || !registrar->valid) return;
    TalvoPluginRegistrarRef handle = registrar->handle;
    auto* owned = new Ownership{std::move(registrar), std::move(plugin)};
    // From here on the host owns the block and frees it through destroyOwnership.
    handle->set_plugin(handle->host, owned, &destroyOwnership);
}

} // namespace plugin_runtime
