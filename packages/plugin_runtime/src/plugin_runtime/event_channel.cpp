/*
 * Serves the plugin end of an event channel by installing a method-call handler under the
 * channel's name. setStreamHandler wraps the user's callbacks in a shared StreamState that the
 * installed closure keeps alive. Each "listen" or "cancel" call goes through handleStreamCall,
 * which switches the active flag and calls those callbacks. A listen hands onListen a
 * ChannelEventSink, which sends envelopes back through the same messenger under the same name. Any
 * other method is answered "not implemented".
 */
#include "plugin_runtime/event_channel.h"

#include "plugin_runtime/method_channel.h"

#include <cstdio>
#include <utility>

namespace plugin_runtime {

namespace {

// Holds a reference to the messenger, so it must not outlive it. Events are sent without a reply
// callback.
class ChannelEventSink : public EventSink {
public:
    ChannelEventSink(BinaryMessenger& messenger, std::string channel)
        : messenger(messenger), channel(std::move(channel)) {}

    void success(const EncodableValue& event) override { send(Envelope::success(event)); }
    void error(const std::string& code, const std::string& message, const EncodableValue& details) override {
        send(Envelope::error(code, message, details));
    }
    // The end of a stream travels as the empty message.
    void endOfStream() override { messenger.send(channel, {}); }

private:
    void send(const Envelope& envelope) { messenger.send(channel, encodeEnvelope(envelope)); }

    BinaryMessenger& messenger;
    std::string channel;
};

struct StreamState {
    StreamHandler handler;
    bool active = false;
};

void handleStreamCall(BinaryMessenger& messenger, const std::string& channel, StreamState& state,
                      const MethodCall& call, MethodResult result) {
    if (call.method == "listen") {
        // A listen while a stream is active first cancels it, passing the new listen's arguments
        // to onCancel. A cancel failure is only printed to stderr, and the new listen goes ahead
        // anyway.
        if (state.active && state.handler.onCancel) {
            if (auto failure = state.handler.onCancel(call.arguments)) {
                std::fprintf(stderr, "Failed to cancel existing stream: %s, %s, %s\n", failure->code.c_str(),
                             failure->message.c_str(), toDebugString(failure->details).c_str());
                std::fflush(stderr);
            }
        }
        // Cleared before onListen runs, so a failing listen leaves the channel inactive and a
        // later cancel is refused.
        state.active = false;
        auto sink = std::make_unique<ChannelEventSink>(messenger, channel);
        std::optional<StreamHandlerError> failure;
        // With no onListen callback, the listen counts as a success.
        if (state.handler.onListen) failure = state.handler.onListen(call.arguments, std::move(sink));
        if (failure) {
            // Only the code and message are forwarded, so the host sees null details for a listen
            // error.
            result.error(failure->code, failure->message);
            return;
        }
        state.active = true;
        result.success();
        return;
    }
    if (call.method == "cancel") {
        if (!state.active) {
            result.error("error", "No active stream to cancel");
            return;
        }
        // Cleared before onCancel runs, so the stream counts as ended even when onCancel reports
        // an error.
        state.active = false;
        std::optional<StreamHandlerError> failure;
        if (state.handler.onCancel) failure = state.handler.onCancel(call.arguments);
        if (failure) {
            result.error(failure->code, failure->message, failure->details);
            return;
        }
        result.success();
        return;
    }
    result.notImplemented();
}

} // namespace

EventChannel::EventChannel(BinaryMessenger& messenger, std::string name)
    : messenger(messenger), channelName(std::move(name)) {}

void EventChannel::setStreamHandler(StreamHandler handler) {
    MethodChannel methods(messenger, channelName);
    // A handler with neither callback removes the channel's handler instead of installing one.
    if (!handler.onListen && !handler.onCancel) {
        methods.setMethodCallHandler({});
        return;
    }
    // The MethodChannel above is a temporary. The state lives on only through the closure's
    // shared_ptr and is freed when the channel handler is replaced or removed.
    auto state = std::make_shared<StreamState>();
    state->handler = std::move(handler);
    methods.setMethodCallHandler(
        [&messenger = messenger, channel = channelName, state](const MethodCall& call, MethodResult result) {
            handleStreamCall(messenger, channel, *state, call, std::move(result));
        });
}

} // namespace plugin_runtime
