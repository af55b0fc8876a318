/*
 * Subscribes to a plugin event channel. It installs a message handler that decodes each event
 * envelope, then sends "listen" without waiting for the reply. The returned Subscription removes
 * the handler and sends "cancel" with the same arguments. Replies to "listen" and "cancel" go
 * through callStreamMethod, which only logs a missing plugin and lets every other exception leave
 * the fire-and-forget task.
 */
#include "talvo_native_tools/plugin_host/event_channel_stream.h"

#include "talvo_native_tools/plugin_host/channel_values.h"
#include "talvo_native_tools/plugin_host/method_channel_client.h"
#include "talvo_native_tools/plugin_host/platform_exception.h"

#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/log.h"
#include "plugin_runtime/codec.h"

#include <memory>

namespace talvo {
namespace {

// A channel that nobody serves is a plugin that did not load: the user was told so at start, and the
// stream stays silent. Every other failure is the uncaught kind.
QCoro::Task<> callStreamMethod(plugin_runtime::BinaryMessenger* messenger, std::string channel, std::string method,
                               plugin_runtime::EncodableValue arguments) {
    // Only MissingPluginException is caught. A PlatformException or any other error propagates out
    // of the task.
    try {
        co_await invokeChannelMethod(*messenger, std::move(channel), std::move(method), std::move(arguments));
    } catch (const MissingPluginException& error) {
        orvel::logLine(error.message());
    }
}

} // namespace

orvel::Subscription listenToEventChannel(plugin_runtime::BinaryMessenger& messenger, const std::string& channel,
                                         plugin_runtime::EncodableValue arguments,
                                         std::function<void(const plugin_runtime::EncodableValue&)> onEvent,
                                         std::function<void(std::exception_ptr)> onError) {
    messenger.setMessageHandler(channel, [onEvent, onError](std::span<const std::uint8_t> bytes,
                                                            plugin_runtime::BinaryReply reply) {
        // The incoming message is acknowledged at once with an empty reply, before decoding. The
        // reply may be empty, so it is checked first.
        if (reply) reply({});
        plugin_runtime::Envelope envelope;
        try {
            // A malformed envelope goes to onError and delivers no event.
            envelope = plugin_runtime::decodeEnvelope(bytes);
        } catch (...) {
            onError(std::current_exception());
            return;
        }
        // Any other envelope kind, such as notImplemented, is dropped without a call.
        if (envelope.kind == plugin_runtime::Envelope::Kind::success) {
            onEvent(envelope.value);
        } else if (envelope.kind == plugin_runtime::Envelope::Kind::error) {
            onError(std::make_exception_ptr(PlatformException(QString::fromStdString(envelope.code),
                                                              QString::fromStdString(envelope.message),
                                                              toQVariant(envelope.details))));
        }
    });
    // The handler is installed before "listen" is sent, so events that follow the listen at once
    // already have a receiver.
    orvel::fireAndForget(callStreamMethod(&messenger, channel, "listen", arguments));
    // The messenger is captured by pointer, so it must outlive the subscription. Channel and
    // arguments are copies, so "cancel" repeats the listen arguments.
    return orvel::Subscription([messenger = &messenger, channel, arguments] {
        // This clears the channel's handler even when a later stream has installed its own since.
        messenger->setMessageHandler(channel, {});
        orvel::fireAndForget(callStreamMethod(messenger, channel, "cancel", arguments));
    });
}

} // namespace talvo
