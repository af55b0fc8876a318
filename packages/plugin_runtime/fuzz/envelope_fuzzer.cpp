// libFuzzer target for the message layer above the value codec: method calls and reply/event envelopes,
// decoded directly and as they arrive at both ends of the channels. Whatever decodes must encode back to
// the same bytes; every call a plugin-side channel receives is answered exactly once, with a reply that
// decodes; the host-side event client turns any event into an envelope and never throws.
#include "plugin_runtime/codec.h"
#include "plugin_runtime/event_channel.h"
#include "plugin_runtime/event_channel_client.h"
#include "plugin_runtime/method_channel.h"

#include <cstdlib>
#include <map>

namespace {

using namespace plugin_runtime;

// Delivers synchronously: a send reaches the handler set for its channel at once.
class LoopbackMessenger : public BinaryMessenger {
public:
    void send(const std::string& channel, std::vector<std::uint8_t> message, BinaryReply reply) override {
        const auto it = handlers.find(channel);
        if (it == handlers.end()) {
            if (reply) reply({});
            return;
        }
        it->second(message, reply ? reply : BinaryReply([](std::span<const std::uint8_t>) {}));
    }
    void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) override {
        if (handler) {
            handlers[channel] = std::move(handler);
        } else {
            handlers.erase(channel);
        }
    }
    std::map<std::string, BinaryMessageHandler> handlers;
};

void expectSameBytes(const std::vector<std::uint8_t>& again, std::span<const std::uint8_t> bytes) {
    if (again.size() != bytes.size() || !std::equal(again.begin(), again.end(), bytes.begin())) std::abort();
}

// Sends the bytes as an incoming call to a plugin-side channel and checks the single answer.
void deliverCall(LoopbackMessenger& messenger, const std::string& channel, std::span<const std::uint8_t> bytes) {
    int replies = 0;
    messenger.send(channel, std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                   [&replies](std::span<const std::uint8_t> reply) {
                       ++replies;
                       try {
                           decodeEnvelope(reply);
                       } catch (const CodecError&) {
                           std::abort(); // our own answers always decode
                       }
                   });
    if (replies != 1) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        expectSameBytes(encodeMethodCall(decodeMethodCall(bytes)), bytes);
    } catch (const CodecError&) {
    }
    try {
        expectSameBytes(encodeEnvelope(decodeEnvelope(bytes)), bytes);
    } catch (const CodecError&) {
    }

    LoopbackMessenger messenger;
    MethodChannel methods(messenger, "fuzz/methods");
    methods.setMethodCallHandler([](const MethodCall& call, MethodResult result) {
        if (call.method == "echo") {
            result.success(call.arguments);
        } else if (call.method == "fail") {
            result.error("FAILED", call.method, call.arguments);
        }
        // Any other method drops its result, which must still answer "not implemented".
    });
    deliverCall(messenger, "fuzz/methods", bytes);

    std::unique_ptr<EventSink> sink;
    EventChannel events(messenger, "fuzz/events");
    events.setStreamHandler({[&sink](const EncodableValue&, std::unique_ptr<EventSink> s) -> std::optional<StreamHandlerError> {
                                 sink = std::move(s);
                                 return std::nullopt;
                             },
                             [&sink](const EncodableValue&) -> std::optional<StreamHandlerError> {
                                 sink.reset();
                                 return std::nullopt;
                             }});
    deliverCall(messenger, "fuzz/events", bytes);

    // The host's end: the same bytes arriving as an event after a listen.
    LoopbackMessenger host;
    EventChannelClient client(host, "fuzz/host_events");
    int seen = 0;
    client.listen({}, [&seen](const Envelope&) { ++seen; });
    seen = 0; // the loopback also showed the client its own "listen" call
    host.send("fuzz/host_events", std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {});
    if (seen != 1) std::abort();
    return 0;
}
