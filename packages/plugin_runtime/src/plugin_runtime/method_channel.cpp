/*
 * Implements MethodResult as a one-shot wrapper around a binary reply, and MethodChannel as the
 * encoding layer over a BinaryMessenger. Incoming bytes are decoded into a MethodCall and passed
 * to the handler together with a MethodResult. Outgoing calls are encoded, and their reply bytes
 * are decoded into an Envelope for the caller's callback.
 */
#include "plugin_runtime/method_channel.h"

#include <utility>

namespace plugin_runtime {

MethodResult::MethodResult(BinaryReply reply) : reply(std::move(reply)) {}

// The moved-from result is emptied, so its destructor sends nothing and only the new owner
// answers.
MethodResult::MethodResult(MethodResult&& other) noexcept : reply(std::move(other.reply)) { other.reply = nullptr; }

MethodResult::~MethodResult() {
    // A result destroyed without an answer sends "not implemented".
    if (reply) notImplemented();
}

void MethodResult::answer(const Envelope& envelope) {
    if (!reply) return;
    // The reply is cleared before it is called, so a reentrant answer made from inside the
    // callback finds nothing and returns.
    BinaryReply once = std::move(reply);
    reply = nullptr;
    auto bytes = encodeEnvelope(envelope);
    once(bytes);
}

void MethodResult::success(EncodableValue value) { answer(Envelope::success(std::move(value))); }

void MethodResult::error(const std::string& code, const std::string& message, EncodableValue details) {
    answer(Envelope::error(code, message, std::move(details)));
}

void MethodResult::notImplemented() { answer(Envelope::notImplemented()); }

MethodChannel::MethodChannel(BinaryMessenger& messenger, std::string name)
    : messenger(messenger), channelName(std::move(name)) {}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
    if (!handler) {
        messenger.setMessageHandler(channelName, {});
        return;
    }
    messenger.setMessageHandler(channelName, [handler = std::move(handler)](std::span<const std::uint8_t> message,
                                                                            BinaryReply reply) {
        MethodResult result(std::move(reply));
        MethodCall call;
        try {
            call = decodeMethodCall(message);
        } catch (const CodecError& e) {
            result.error("MALFORMED", e.what());
            // The result has already answered here, so its destructor sends nothing more.
            return;
        }
        handler(call, std::move(result));
    });
}

void MethodChannel::invokeMethod(const std::string& method, EncodableValue arguments, EnvelopeCallback onReply) {
    auto bytes = encodeMethodCall(MethodCall{method, std::move(arguments)});
    // Without a callback the message is sent with no reply, and any answer is discarded.
    if (!onReply) {
        messenger.send(channelName, std::move(bytes));
        return;
    }
    messenger.send(channelName, std::move(bytes), [onReply = std::move(onReply)](std::span<const std::uint8_t> reply) {
        Envelope envelope;
        try {
            envelope = decodeEnvelope(reply);
        } catch (const CodecError& e) {
            envelope = Envelope::error("MALFORMED", e.what());
        }
        onReply(envelope);
    });
}

} // namespace plugin_runtime
