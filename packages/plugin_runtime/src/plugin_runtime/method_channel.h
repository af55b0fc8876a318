#pragma once

#include "plugin_runtime/binary_messenger.h"
#include "plugin_runtime/codec.h"

#include <functional>
#include <memory>
#include <string>

namespace plugin_runtime {

// Answers one method call exactly once; later answers and a dropped result are ignored / answered
// "not implemented" so a caller never waits forever.
class MethodResult {
public:
    explicit MethodResult(BinaryReply reply);
    ~MethodResult();
    MethodResult(MethodResult&&) noexcept;
    MethodResult& operator=(MethodResult&&) = delete;
    MethodResult(const MethodResult&) = delete;

    void success(EncodableValue value = {});
    void error(const std::string& code, const std::string& message, EncodableValue details = {});
    void notImplemented();

private:
    void answer(const Envelope& envelope);
    BinaryReply reply;
};

using MethodCallHandler = std::function<void(const MethodCall& call, MethodResult result)>;
using EnvelopeCallback = std::function<void(const Envelope& reply)>;

class MethodChannel {
public:
    MethodChannel(BinaryMessenger& messenger, std::string name);

    const std::string& name() const { return channelName; }
    // Undecodable calls are answered with the error "MALFORMED".
    void setMethodCallHandler(MethodCallHandler handler);
    // Replies that cannot be decoded arrive as an error envelope with the code "MALFORMED".
    void invokeMethod(const std::string& method, EncodableValue arguments, EnvelopeCallback onReply = {});

private:
    BinaryMessenger& messenger;
    std::string channelName;
};

} // namespace plugin_runtime
