#pragma once

#include "plugin_runtime/binary_messenger.h"

#include <QObject>

#include <map>
#include <memory>

namespace talvo {

// The application's end of the channels. Replies and events are delivered on the Qt event loop in a later
// turn, in order, never inside the call that caused them; an event goes to the handler that is set for its
// channel when it is delivered (so a cancelled stream gets nothing that was still queued).
class QueuedMessenger : public plugin_runtime::BinaryMessenger {
public:
    explicit QueuedMessenger(plugin_runtime::BinaryMessenger& inner);
    ~QueuedMessenger() override;

    void send(const std::string& channel, std::vector<std::uint8_t> message,
              plugin_runtime::BinaryReply reply = {}) override;
    void setMessageHandler(const std::string& channel, plugin_runtime::BinaryMessageHandler handler) override;

private:
    void post(std::function<void()> task);

    plugin_runtime::BinaryMessenger& inner;
    QObject context;
    std::shared_ptr<std::map<std::string, plugin_runtime::BinaryMessageHandler>> handlers;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace talvo
