#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace plugin_runtime {

using BinaryReply = std::function<void(std::span<const std::uint8_t>)>;
// The handler must call the reply exactly once (an empty reply means "not implemented").
using BinaryMessageHandler = std::function<void(std::span<const std::uint8_t>, BinaryReply)>;

// One side of the channel transport. The host and the plugin each see the other side through one.
class BinaryMessenger {
public:
    virtual ~BinaryMessenger() = default;
    virtual void send(const std::string& channel, std::vector<std::uint8_t> message, BinaryReply reply = {}) = 0;
    // An empty handler clears the channel.
    virtual void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) = 0;
};

} // namespace plugin_runtime
