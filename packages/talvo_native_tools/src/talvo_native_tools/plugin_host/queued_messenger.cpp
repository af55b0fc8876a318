/*
 * Wraps an inner messenger so replies and incoming messages are handled on the Qt event loop.
 * Handlers live in a shared map, and the inner messenger gets one dispatcher per channel. The
 * shared alive flag stops work that is already queued from running after destruction.
 */
#include "talvo_native_tools/plugin_host/queued_messenger.h"

#include <QMetaObject>

namespace talvo {

QueuedMessenger::QueuedMessenger(plugin_runtime::BinaryMessenger& inner)
    : inner(inner), handlers(std::make_shared<std::map<std::string, plugin_runtime::BinaryMessageHandler>>()) {}

// The queued lambdas hold the flag, so they see this store even after the messenger is gone.
QueuedMessenger::~QueuedMessenger() { *alive = false; }

void QueuedMessenger::post(std::function<void()> task) {
    QMetaObject::invokeMethod(
        &context, [alive = alive, task = std::move(task)] { if (*alive) task(); }, Qt::QueuedConnection);
}

void QueuedMessenger::send(const std::string& channel, std::vector<std::uint8_t> message,
                           plugin_runtime::BinaryReply reply) {
    inner.send(channel, std::move(message), [this, alive = alive, reply = std::move(reply)](std::span<const std::uint8_t> bytes) {
        if (!*alive || !reply) return;
        // The span is valid only during the callback, so the bytes are copied before posting.
        post([reply, copy = std::vector<std::uint8_t>(bytes.begin(), bytes.end())] { reply(copy); });
    });
}

void QueuedMessenger::setMessageHandler(const std::string& channel, plugin_runtime::BinaryMessageHandler handler) {
    if (!handler) {
        handlers->erase(channel);
        return;
    }
    // The inner handler is installed only for a channel's first handler, and later handlers just
    // replace the map entry. After an erase, the dispatcher stays installed and drops messages
    // because the lookup fails.
    const bool first = handlers->count(channel) == 0;
    (*handlers)[channel] = std::move(handler);
    if (!first) return;
    inner.setMessageHandler(channel, [this, alive = alive, channel](std::span<const std::uint8_t> bytes,
                                                                    plugin_runtime::BinaryReply reply) {
        // The acknowledgement goes out at once, and the queued handler gets a reply that does
        // nothing.
        reply({});
        if (!*alive) return;
        post([handlers = handlers, channel, copy = std::vector<std::uint8_t>(bytes.begin(), bytes.end())] {
            auto it = handlers->find(channel);
            if (it != handlers->end()) it->second(copy, [](std::span<const std::uint8_t>) {});
        });
    });
}

} // namespace talvo
