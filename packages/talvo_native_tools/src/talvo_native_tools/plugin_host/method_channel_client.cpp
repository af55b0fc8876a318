/*
 * Turns a callback-based method channel call into an awaitable result. ReplyAwaiter starts the
 * call in await_suspend and keeps the reply in a ReplyState shared with the callback.
 * invokeChannelMethod then maps the envelope kind to a value or to one of two exceptions.
 */
#include "talvo_native_tools/plugin_host/method_channel_client.h"

#include "talvo_native_tools/plugin_host/channel_values.h"
#include "talvo_native_tools/plugin_host/platform_exception.h"

#include "plugin_runtime/method_channel.h"

#include <coroutine>
#include <memory>

namespace talvo {
namespace {

// ReplyState is owned jointly by the awaiter and the reply callback, so a late reply still writes
// into live memory.
struct ReplyState {
    plugin_runtime::Envelope reply;
    // done blocks a second reply. suspended says whether the coroutine actually suspended and must
    // be resumed.
    bool done = false;
    bool suspended = false;
    std::coroutine_handle<> handle;
};

// Resumes the caller when the reply arrives (on the event loop, or at once if the reply came synchronously).
struct ReplyAwaiter {
    ReplyAwaiter(plugin_runtime::BinaryMessenger& messenger, std::string channel, std::string method,
                 plugin_runtime::EncodableValue arguments)
        : messenger(messenger), channel(std::move(channel)), method(std::move(method)), arguments(std::move(arguments)) {}

    plugin_runtime::BinaryMessenger& messenger;
    std::string channel;
    std::string method;
    plugin_runtime::EncodableValue arguments;
    std::shared_ptr<ReplyState> state = std::make_shared<ReplyState>();

    bool await_ready() const noexcept { return false; }
    // The callback may run synchronously inside invokeMethod. In that case done is already true,
    // and returning false continues the coroutine without a resume.
    bool await_suspend(std::coroutine_handle<> handle) {
        state->handle = handle;
        plugin_runtime::MethodChannel(messenger, channel)
            .invokeMethod(method, std::move(arguments), [state = state](const plugin_runtime::Envelope& reply) {
                // Only the first reply counts, and later ones are ignored.
                if (state->done) return;
                state->reply = reply;
                state->done = true;
                // The coroutine resumes on whatever thread delivers the reply.
                if (state->suspended) state->handle.resume();
            });
        if (state->done) return false;
        state->suspended = true;
        return true;
    }
    plugin_runtime::Envelope await_resume() { return state->reply; }
};

} // namespace

QCoro::Task<plugin_runtime::EncodableValue> invokeChannelMethod(plugin_runtime::BinaryMessenger& messenger,
                                                                std::string channel, std::string method,
                                                                plugin_runtime::EncodableValue arguments) {
    // A named awaiter: GCC 12 destroys a temporary one twice in some coroutine frames.
    ReplyAwaiter awaiter(messenger, channel, method, std::move(arguments));
    const plugin_runtime::Envelope reply = co_await awaiter;
    switch (reply.kind) {
    case plugin_runtime::Envelope::Kind::success:
        co_return reply.value;
    case plugin_runtime::Envelope::Kind::error:
        throw PlatformException(QString::fromStdString(reply.code), QString::fromStdString(reply.message),
                                toQVariant(reply.details));
    case plugin_runtime::Envelope::Kind::notImplemented:
        // notImplemented, and any kind not listed, falls through to MissingPluginException.
        break;
    }
    throw MissingPluginException(QString::fromStdString(channel), QString::fromStdString(method));
}

} // namespace talvo
