#pragma once

#include "plugin_runtime/binary_messenger.h"
#include "plugin_runtime/codec.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace plugin_runtime {

// Sends events of one stream to the host. Owned by whoever the listen handler hands it to; only the
// platform thread may use it.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void success(const EncodableValue& event) = 0;
    virtual void error(const std::string& code, const std::string& message, const EncodableValue& details = {}) = 0;
    virtual void endOfStream() = 0;
};

struct StreamHandlerError {
    std::string code;
    std::string message;
    EncodableValue details;
};

struct StreamHandler {
    std::function<std::optional<StreamHandlerError>(const EncodableValue& arguments, std::unique_ptr<EventSink> sink)>
        onListen;
    std::function<std::optional<StreamHandlerError>(const EncodableValue& arguments)> onCancel;
};

// The plugin side of an event channel: answers the host's "listen" and "cancel" calls and sends events as
// success envelopes on the same channel name.
class EventChannel {
public:
    EventChannel(BinaryMessenger& messenger, std::string name);

    const std::string& name() const { return channelName; }
    void setStreamHandler(StreamHandler handler);

private:
    BinaryMessenger& messenger;
    std::string channelName;
};

} // namespace plugin_runtime
