#pragma once

#include "plugin_runtime/method_channel.h"

namespace plugin_runtime {

// The host's end of an event channel: "listen"/"cancel" calls, and the events the plugin sends.
// An end of stream reaches onEvent as an envelope of kind notImplemented (the empty message).
class EventChannelClient {
public:
    EventChannelClient(BinaryMessenger& messenger, std::string name);

    void listen(EncodableValue arguments, std::function<void(const Envelope&)> onEvent, EnvelopeCallback onReply = {});
    void cancel(EncodableValue arguments, EnvelopeCallback onReply = {});

private:
    BinaryMessenger& messenger;
    MethodChannel methods;
};

} // namespace plugin_runtime
