#include "plugin_host.h"

#include "plugin_runtime/event_channel_client.h"
#include "plugin_runtime/method_channel.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace talvo_native_tools::testing {

namespace {

Envelope callSync(plugin_runtime::BinaryMessenger& messenger, const std::string& channel, const std::string& method,
                  EncodableValue arguments) {
    bool answered = false;
    Envelope reply;
    plugin_runtime::MethodChannel(messenger, channel).invokeMethod(method, std::move(arguments), [&](const Envelope& e) {
        answered = true;
        reply = e;
    });
    if (!answered) throw std::runtime_error("no synchronous reply on " + channel);
    return reply;
}

} // namespace

Envelope PluginHost::call(const std::string& channel, const std::string& method, EncodableValue arguments) {
    auto reply = std::make_shared<std::optional<Envelope>>();
    plugin_runtime::MethodChannel(registrar.messenger(), channel)
        .invokeMethod(method, std::move(arguments), [reply](const Envelope& e) { *reply = e; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!*reply && std::chrono::steady_clock::now() < deadline) {
        registrar.runPendingTasks();
        if (!*reply)
            whileWaiting();
    }
    if (!*reply)
        throw std::runtime_error("no reply on " + channel);
    return **reply;
}

Envelope PluginHost::listen(const std::string& channel, EncodableValue arguments) {
    registrar.messenger().setMessageHandler(channel, [this, channel](std::span<const std::uint8_t> message,
                                                                     plugin_runtime::BinaryReply reply) {
        events[channel].push_back(plugin_runtime::decodeEnvelope(message));
        reply({});
    });
    return callSync(registrar.messenger(), channel, "listen", std::move(arguments));
}

Envelope PluginHost::cancel(const std::string& channel, EncodableValue arguments) {
    return callSync(registrar.messenger(), channel, "cancel", std::move(arguments));
}

std::vector<EncodableValue> PluginHost::eventValues(const std::string& channel) const {
    std::vector<EncodableValue> values;
    auto it = events.find(channel);
    if (it == events.end()) return values;
    for (const auto& e : it->second) values.push_back(e.value);
    return values;
}

bool isError(const Envelope& reply, const std::string& code, const std::string& message) {
    return reply.kind == Envelope::Kind::error && reply.code == code && reply.message == message;
}

} // namespace talvo_native_tools::testing
