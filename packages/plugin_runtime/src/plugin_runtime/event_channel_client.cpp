/*
 * The host's end of an event channel. listen first installs a handler for events arriving under
 * the channel name, then sends "listen". cancel sends "cancel" and then removes that handler. This
 * order in listen matters when the plugin emits events synchronously during the listen call
 * itself. Each event is acknowledged with an empty reply.
 */
#include "plugin_runtime/event_channel_client.h"

namespace plugin_runtime {

EventChannelClient::EventChannelClient(BinaryMessenger& messenger, std::string name)
    : messenger(messenger), methods(messenger, std::move(name)) {}

void EventChannelClient::listen(EncodableValue arguments, std::function<void(const Envelope&)> onEvent,
                                EnvelopeCallback onReply) {
    messenger.setMessageHandler(methods.name(), [onEvent = std::move(onEvent)](std::span<const std::uint8_t> message,
                                                                              BinaryReply reply) {
        Envelope event;
        try {
            event = decodeEnvelope(message);
        } catch (const CodecError& e) {
            event = Envelope::error("MALFORMED", e.what());
        }
        if (onEvent) onEvent(event);
        reply({});
    });
    methods.invokeMethod("listen", std::move(arguments), std::move(onReply));
}

void EventChannelClient::cancel(EncodableValue arguments, EnvelopeCallback onReply) {
    methods.invokeMethod("cancel", std::move(arguments), std::move(onReply));
    messenger.setMessageHandler(methods.name(), {});
}

} // namespace plugin_runtime
